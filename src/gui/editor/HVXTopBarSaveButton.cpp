#include "gui/editor/HVXTopBarSaveButton.h"

#include "HVXAssets.h"
#include "foundation/HVXDataFolders.h"
#include "gui/editor/HVXSubPresetSaveFlow.h"
#include "gui/help/HVXHelpTexts.h"

namespace
{
constexpr int flatSvgStyle = 5;
}

HVXTopBarSaveButton::HVXTopBarSaveButton (HVXProcessorInterface* processor)
    : HVXButton (processor)
{
    setStyle (flatSvgStyle);
    setClickingTogglesState (false);
    setTooltip (HVXHelpTexts::savePreset);
    getStyle().icon.setSvgData (HVXAssets::saveIcon_svg, HVXAssets::saveIcon_svgSize);

    launchChooser = [this] (const juce::File& startFolder, std::function<void (const juce::File&)> onChosen)
    { launchNativeChooser (startFolder, std::move (onChosen)); };
}

HVXTopBarSaveButton::~HVXTopBarSaveButton() = default;

void HVXTopBarSaveButton::setSubPresetTarget (const juce::String& kind, int nodeId)
{
    subPresetKind = kind;
    subPresetNodeId = nodeId;
}

void HVXTopBarSaveButton::mouseDown (const juce::MouseEvent& event)
{
    HVXButton::mouseDown (event);

    const auto userFolder = hvx::getUserSubPresetFolder (subPresetKind);
    juce::WeakReference<HVXTopBarSaveButton> self (this);

    launchChooser (userFolder, [self] (const juce::File& chosen)
                   {
                       if (self == nullptr || chosen == juce::File())
                           return;

                       HVXSubPresetSaveFlow::save (self->HVXButton::processorInterface, self->subPresetKind,
                                                   self->subPresetNodeId, chosen);
                   });
}

void HVXTopBarSaveButton::launchNativeChooser (const juce::File& startFolder, std::function<void (const juce::File&)> onChosen)
{
    chooser = std::make_unique<juce::FileChooser> ("Save preset", startFolder, "*.xml", true);
    chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::warnAboutOverwriting,
                          [onChosen = std::move (onChosen)] (const juce::FileChooser& finished)
                          { onChosen (finished.getResult()); });
}
