/*
 * Draws the bell from three sources: the download job, which the base class polls through isBusy,
 * the issue manager, asked afresh at each paint, and bus messages, which only trigger a repaint. A
 * press changes no issue itself; it posts the popup request, a message this button also listens
 * for.
 */
#include "gui/editor/HVXTopBarNotificationButton.h"

#include "gui/controls/HVXButtonLookTable.h"
#include "HVXAssets.h"
#include "foundation/HVXActionableIssueManagerInterface.h"
#include "foundation/HVXMessageManagerInterface.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSharedVocabulary.h"
#include "gui/foundation/HVXPalette.h"
#include "online/HVXDownloadUpdateJob.h"

namespace
{
// Offsets from the button's centre to the badge's top left corner, not to its middle; negative y
// is upwards.
constexpr float badgeOffsetX = 4.0f;
constexpr float badgeOffsetY = -10.0f;
} // namespace

HVXTopBarNotificationButton::HVXTopBarNotificationButton (HVXProcessorInterface* processor)
    : HVXTopBarAnimatedButton (processor),
      HVXMessageListener (processor)
{
    subscribe (MessageNames::actionableIssueQueueChanged);
    subscribe (MessageNames::showActionableIssuePopup);
    subscribe (MessageNames::hideActionableIssuePopup);
    setStyle (HVXButtonLookTable::flatSvg);
    getStyle().icon.setSvgData (HVXAssets::notificationIcon_svg, HVXAssets::notificationIcon_svgSize);
    setTooltip ("Notifications");
}

HVXTopBarNotificationButton::~HVXTopBarNotificationButton() = default;

bool HVXTopBarNotificationButton::isBusy()
{
    return HVXDownloadUpdateJob::isDownloadUpdateJobRunning (HVXButton::processorInterface);
}

void HVXTopBarNotificationButton::mouseDown (const juce::MouseEvent& event)
{
    HVXButton::mouseDown (event);

    if (auto* bus = HVXButton::processorInterface->getMessageManager())
        bus->postMessage (MessageNames::showActionableIssuePopup);
}

juce::Rectangle<float> HVXTopBarNotificationButton::getBadgeArea() const
{
    // In a 30 by 30 button the corner lands at x = 15 + 4 = 19, y = 15 - 10 = 5, so the dot spans
    // 19 to 25 across and 5 to 11 down.
    return { (float) getWidth() / 2.0f + badgeOffsetX, (float) getHeight() / 2.0f + badgeOffsetY, badgeSize, badgeSize };
}

void HVXTopBarNotificationButton::paintOverChildren (juce::Graphics& g)
{
    auto* issues = HVXButton::processorInterface->getActionableIssueManager();

    // The flag from the base class is used here, not a new isBusy call, so the dot goes by the
    // same state as the animation.
    if (busy || issues == nullptr || ! issues->hasIssues())
        return;

    g.setColour (HVXPalette::red1);
    g.fillEllipse (getBadgeArea());
}

void HVXTopBarNotificationButton::messageReceived (const HVXMessage* message)
{
    if (message->name == MessageNames::actionableIssueQueueChanged || message->name == MessageNames::showActionableIssuePopup
        || message->name == MessageNames::hideActionableIssuePopup)
        repaint();
}
