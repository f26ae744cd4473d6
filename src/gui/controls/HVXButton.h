#pragma once

#include "gui/controls/HVXButtonStyleBase.h"
#include "gui/controls/HVXParameterControlBase.h"
#include "gui/controls/HVXValueTreeControlBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The kit's one button: switches bound to a parameter or a state property, icon buttons, tabs, menu
// rows and the drop-down's arrows. Its toggle state flips on every press, handled when the mouse
// goes down; a bound button writes its new state at once (optionally behind the output fade) and
// follows the bound value when it changes elsewhere. Its look is one of forty-one, chosen by number.
//
// Message thread only.
class HVXButton : public juce::TextButton,
                  public HVXParameterControlBase,
                  public HVXValueTreeControlBase
{
public:
    static constexpr int numStyles = 41;

    explicit HVXButton (HVXProcessorInterface* processor);
    ~HVXButton() override;

    // Chooses the look by number; the same number again does nothing. A number outside 0..40 keeps
    // the current look (and is remembered, so that repeating it does nothing either).
    void setStyle (int index);
    HVXButtonStyleBase& getStyle() const noexcept { return *style; }

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void resized() override;
    void clicked() override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void buttonStateChanged() override;

    void updateFromParameter (float normalisedValue, float mappedValue) override;
    void parameterAttached() override;
    void updateFromProperty (const juce::Identifier& changedProperty) override;

    std::function<void (const juce::MouseEvent&)> onDoubleClick;
    std::function<void (const juce::MouseEvent&)> onRightClick;
    std::function<void (const juce::MouseEvent&)> onCtrlClick;
    std::function<void()> onFadedClick;
    std::function<void()> onStateSynced;
    float iconAngleOn = 0.0f;
    float iconAngleOff = 0.0f;
    bool fadeOnClick = false;
    bool invertState = false;
    int styleIndex = 0;
    bool ignoreOnClickForMultiClicks = false;

private:
    void showSyncedState (bool state);

    std::unique_ptr<HVXButtonStyleBase> style;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXButton)
};
