/*
 * Polls isBusy on a timer and, when the answer changes, swaps the button's own drawing for a
 * loading animation or back.
 */
#include "gui/editor/HVXTopBarAnimatedButton.h"

HVXTopBarAnimatedButton::HVXTopBarAnimatedButton (HVXProcessorInterface* processor)
    : HVXButton (processor),
      loadingAnimation (processor)
{
    setClickingTogglesState (false);
    loadingAnimation.dotSize = animationDotSize;
    // Added without being made visible; timerCallback shows it once the button is busy.
    addChildComponent (loadingAnimation);
    startTimer (pollIntervalMs);
}

HVXTopBarAnimatedButton::~HVXTopBarAnimatedButton()
{
    stopTimer();
}

void HVXTopBarAnimatedButton::paint (juce::Graphics& g)
{
    // While busy only the animation shows.
    if (! busy)
        HVXButton::paint (g);
}

void HVXTopBarAnimatedButton::resized()
{
    HVXButton::resized();
    loadingAnimation.setSize (animationSize, animationSize);
    loadingAnimation.setCentrePosition (getWidth() / 2, getHeight() / 2);
}

void HVXTopBarAnimatedButton::timerCallback()
{
    // Acts only on a change, so a steady state causes no repaint and no restart of the animation.
    if (const bool nowBusy = isBusy(); nowBusy != busy)
    {
        busy = nowBusy;
        loadingAnimation.setVisible (busy);

        if (busy)
            loadingAnimation.start();
        else if (loadingAnimation.isCallingVBlankCallback())
            loadingAnimation.setCallVBlankCallback (false);

        repaint();
    }

    // Runs on every poll, changed or not, after busy has been updated.
    timerTick();
}
