#pragma once

#include "gui/controls/HVXParameterControlBase.h"
#include "gui/controls/HVXValueTreeControlBase.h"
#include "gui/foundation/HVXComponent.h"
#include "gui/foundation/HVXSvgIcon.h"

#include <functional>

// A small round button whose value steps 0, 1, 2 and back to 0 on every press, bound to a
// parameter, to a state-tree property (the output limiter mode) or to nothing (then it keeps its
// state itself). It shows the state by colour: a filled disc with a diagonal gradient and a
// one-pixel outline, with an icon on top.
//
// Message thread only.
class HVXThreeStateButton : public HVXComponent,
                            public juce::SettableTooltipClient,
                            public HVXParameterControlBase,
                            public HVXValueTreeControlBase
{
public:
    static constexpr int numStates = 3;
    static constexpr int defaultSize = 24;
    static constexpr int defaultShadowStyle = 20;

    explicit HVXThreeStateButton (HVXProcessorInterface* processor);
    ~HVXThreeStateButton() override;

    // The state from the binding: the parameter's plain value, the property, or the own state.
    int getState() const;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void updateFromParameter (float normalisedValue, float mappedValue) override;
    void updateFromProperty (const juce::Identifier& changedProperty) override;

    HVXSvgIcon icon;
    juce::Path outline;
    int drawStyle = 0;
    bool fadeOnChange = false;
    std::function<void()> onStateChange;
    int ownState = 0;

private:
    void writeState (int newState);
    void paintDisc (juce::Graphics& g, int state, bool hovered);
    void recolourIconAlone (int state, bool hovered);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXThreeStateButton)
};
