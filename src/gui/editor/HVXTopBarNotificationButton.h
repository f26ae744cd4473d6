#pragma once

#include "foundation/HVXMessageListener.h"
#include "gui/editor/HVXTopBarAnimatedButton.h"

// The issue bell of the top bar: busy while an installer download runs, a red dot while the issue
// queue holds anything, and every press, with any mouse button, asks for the issue popup.
// Message thread only.
class HVXTopBarNotificationButton : public HVXTopBarAnimatedButton,
                                    public HVXMessageListener
{
public:
    static constexpr float badgeSize = 6.0f;

    explicit HVXTopBarNotificationButton (HVXProcessorInterface* processor);
    ~HVXTopBarNotificationButton() override;

    bool isBusy() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paintOverChildren (juce::Graphics& g) override;
    void messageReceived (const HVXMessage* message) override;

    // Where the badge sits: up and to the right of the icon's centre.
    juce::Rectangle<float> getBadgeArea() const;

private:
    JUCE_DECLARE_NON_COPYABLE (HVXTopBarNotificationButton)
};
