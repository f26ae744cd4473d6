#pragma once

#include "gui/controls/HVXButton.h"
#include "gui/foundation/HVXLoadingAnimation.h"

// A top-bar button that polls a busy condition ten times a second and, while busy, shows a small
// loading animation in place of its icon. Message thread only.
class HVXTopBarAnimatedButton : public HVXButton,
                                private juce::Timer
{
public:
    static constexpr int pollIntervalMs = 100;
    static constexpr int animationSize = 14;
    static constexpr float animationDotSize = 2.5f;

    explicit HVXTopBarAnimatedButton (HVXProcessorInterface* processor);
    ~HVXTopBarAnimatedButton() override;

    virtual bool isBusy() = 0;
    // Runs on every poll, busy or not.
    virtual void timerTick() {}

    void paint (juce::Graphics& g) override;
    void resized() override;
    // One poll: follows a change of the busy condition, then runs timerTick.
    void timerCallback() override;

    bool busy = false;
    HVXLoadingAnimation loadingAnimation;

private:
    JUCE_DECLARE_NON_COPYABLE (HVXTopBarAnimatedButton)
};
