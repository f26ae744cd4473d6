/*
 * Keeps the global setting as the one source of truth and the toggle state as a copy of it. The
 * copy is refreshed in the constructor, after a press and whenever tooltipStateChanged arrives, so
 * a change announced elsewhere shows here too.
 */
#include "gui/editor/HVXTopBarTooltipButton.h"

#include "foundation/HVXGlobalSettingsTable.h"
#include "gui/controls/HVXButtonLookTable.h"
#include "HVXAssets.h"
#include "foundation/HVXGlobalInfoInterface.h"
#include "foundation/HVXMessageManagerInterface.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSharedVocabulary.h"
#include "gui/help/HVXHelpTexts.h"

HVXTopBarTooltipButton::HVXTopBarTooltipButton (HVXProcessorInterface* processor)
    : HVXButton (processor),
      HVXMessageListener (processor)
{
    setStyle (HVXButtonLookTable::flatSvgAlt);
    getStyle().icon.setSvgData (HVXAssets::tooltipIconAlt_svg, HVXAssets::tooltipIconAlt_svgSize);
    setTooltip (HVXHelpTexts::tooltipMode);
    // Sent without notification, because showing the stored value is not a click and must not set
    // off click handlers.
    setToggleState (readTooltipState(), juce::dontSendNotification);
    subscribe (MessageNames::tooltipStateChanged);
}

HVXTopBarTooltipButton::~HVXTopBarTooltipButton() = default;

bool HVXTopBarTooltipButton::readTooltipState()
{
    return (bool) HVXGlobalSettingsTable::read (HVXButton::processorInterface->getGlobalInfo(), GlobalSettingsKeys::tooltipState);
}

void HVXTopBarTooltipButton::mouseDown (const juce::MouseEvent& event)
{
    HVXButton::mouseDown (event);

    // Flipped from the setting, not from the toggle state, which the base class's press handling
    // may already have changed.
    const bool newState = ! readTooltipState();

    if (auto* settings = HVXButton::processorInterface->getGlobalInfo())
        settings->setProperty (GlobalSettingsKeys::tooltipState, newState);

    // Whatever the press itself did to the toggle, the button ends equal to the setting.
    setToggleState (newState, juce::dontSendNotification);

    // Posted after the setting is stored, since messageReceived reads it again and would otherwise
    // pick up the old value.
    if (auto* bus = HVXButton::processorInterface->getMessageManager())
        bus->postMessage (MessageNames::tooltipStateChanged);
}

void HVXTopBarTooltipButton::messageReceived (const HVXMessage* message)
{
    if (message->name == MessageNames::tooltipStateChanged)
        setToggleState (readTooltipState(), juce::dontSendNotification);
}
