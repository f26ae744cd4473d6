#include "gui/foundation/HVXComponent.h"

#include "foundation/HVXGlobalInfoInterface.h"
#include "foundation/HVXProcessorInterface.h"
#include "gui/foundation/HVXEditorBaseInterface.h"

namespace
{
// A refresh that comes this much early still counts as the next frame: on a 60 Hz display a
// callback at every refresh gives 60 frames per second, not 30.
constexpr double pacingToleranceMs = 2.0;

// Used only where no processor is given (tests of widgets that need none): the default rate.
constexpr double fallbackFrameIntervalMs = 1000.0 / 60.0;

double frameIntervalMs (HVXProcessorInterface* processor)
{
    if (processor != nullptr)
        if (auto* globalInfo = processor->getGlobalInfo())
            return globalInfo->getFrameIntervalMs();

    return fallbackFrameIntervalMs;
}
} // namespace

HVXComponent::HVXComponent (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor),
      HVXMessageListener (processor)
{
    shadow = std::make_unique<HVXComponentShadow> (processor);
    shadow->setOwner (this);
}

HVXComponent::~HVXComponent()
{
    // No frame callback may reach a half-destroyed widget, and the shadow leaves the parent before
    // the listener base and the component go.
    vBlankAttachment.reset();
    shadow.reset();
}

void HVXComponent::setCallVBlankCallback (bool shouldCall)
{
    if (shouldCall == callVBlankCallback)
        return;

    vBlankAttachment.reset();

    if (shouldCall)
        vBlankAttachment = std::make_unique<juce::VBlankAttachment> (this, [this] { frameTick (juce::Time::getMillisecondCounterHiRes()); });

    callVBlankCallback = shouldCall;
}

void HVXComponent::frameTick (double nowMs)
{
    if (nowMs - lastVBlankCallbackMs > frameIntervalMs (processorInterface) - pacingToleranceMs)
    {
        vBlankCallback();
        lastVBlankCallbackMs = nowMs;
    }
}

double HVXComponent::getFrameIntervalMs() const
{
    return frameIntervalMs (processorInterface);
}

void HVXComponent::enablementChanged()
{
    setAlpha (isEnabled() ? 1.0f : disabledAlpha);
}

juce::Rectangle<float> getEditorRelativeArea (const juce::Component& component)
{
    const juce::Component* editor = component.getParentComponent();

    while (editor != nullptr && dynamic_cast<const HVXEditorBaseInterface*> (editor) == nullptr)
        editor = editor->getParentComponent();

    if (editor == nullptr)
        return {};

    const auto scale = (float) dynamic_cast<const HVXEditorBaseInterface*> (editor)->getEditorScaleFactor();
    auto area = component.getLocalArea (editor, juce::Rectangle<int> (0, 0, component.getWidth(), component.getHeight()).toFloat());
    area.setWidth (area.getWidth() * scale);
    area.setHeight (area.getHeight() * scale);
    return area.withPosition (-area.getX(), -area.getY());
}
