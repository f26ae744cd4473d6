#pragma once

#include "gui/foundation/HVXComponent.h"

#include <array>

// The busy indicator: eight dots on a circle, one lit and the ones behind it fading, the lit dot
// going round clockwise once a second; or, with animationStyle 1, a bar sweeping along a faint
// horizontal track. It moves only in the frame callback, by the nominal frame interval per frame
// and only while it is showing.
//
// The owner adds it hidden, sets dotSize (and animationStyle), shows it and calls start when busy,
// and hides it and switches the frame callback off afterwards. Message thread only.
class HVXLoadingAnimation : public HVXComponent
{
public:
    static constexpr int numDots = 8;
    static constexpr float cycleMs = 1000.0f;
    static constexpr int dotsStyle = 0;
    static constexpr int barStyle = 1;

    explicit HVXLoadingAnimation (HVXProcessorInterface* processor);
    ~HVXLoadingAnimation() override;

    // Restarts the cycle and switches the frame callback on.
    void start();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void vBlankCallback() override;

    std::array<juce::Rectangle<float>, numDots> dotBounds {};
    float dotSize = 12.0f;
    float phaseMs = 0.0f;
    int animationStyle = dotsStyle;

    // The colour of dot k at the present phase.
    juce::Colour dotColour (int k) const;

private:
    void paintDots (juce::Graphics& g) const;
    void paintBar (juce::Graphics& g) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXLoadingAnimation)
};
