#pragma once

#include "gui/controls/HVXButton.h"
#include "gui/controls/HVXDD_LookAndFeel.h"
#include "gui/controls/HVXDropdownBase.h"
#include "gui/controls/HVXDropdownStyleBase.h"
#include "gui/foundation/HVXComponent.h"

#include <functional>
#include <memory>

// A drop-down as the views show it: the bound combo box between a "previous" and a "next" arrow
// that step through the items, drawn by a swappable look and the combo-box look-and-feel built from
// it.
//
// Every mouse-down on the drop-down or its children reaches onMouseDown's check once. Message
// thread only.
class HVXDropdown : public HVXComponent
{
public:
    explicit HVXDropdown (HVXProcessorInterface* processor);
    ~HVXDropdown() override;

    // Stores a new look (the previous one goes); applyStyle puts it to work.
    void replaceStyle (std::unique_ptr<HVXDropdownStyleBase> newStyle);
    void applyStyle();
    HVXDropdownStyleBase& getStyle() const noexcept { return *style; }

    void stepToPreviousItem();
    void stepToNextItem();

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    const juce::Path& getOutline() const noexcept { return outline; }

    std::function<void (const juce::MouseEvent&)> onMouseDown;
    std::unique_ptr<HVXDropdownBase> comboBox;
    std::unique_ptr<HVXButton> previousButton, nextButton;

private:
    class ChildMouseDowns : public juce::MouseListener
    {
    public:
        explicit ChildMouseDowns (HVXDropdown& owner) : dropdown (owner) {}
        void mouseDown (const juce::MouseEvent& event) override;

    private:
        HVXDropdown& dropdown;
    };

    void handleMouseDown (const juce::MouseEvent& event);
    void step (bool forwards);
    void applyArrowStyle (HVXButton& button, const HVXDropdownStyleBase::Svg& svg);

    juce::Path outline;
    std::unique_ptr<HVXDD_LookAndFeel> lookAndFeel;
    std::unique_ptr<HVXDropdownStyleBase> style;
    ChildMouseDowns childMouseDowns { *this };

    JUCE_DECLARE_NON_COPYABLE (HVXDropdown)
};
