#pragma once

#include "gui/foundation/HVXComponent.h"

#include <functional>

// The small chevron in a knob container that opens a menu about the parameter's modulation, with a
// "View in Mod Matrix" entry where the framework offers a matrix.
//
// Message thread only.
class HVXModulationAssignmentDropdown : public HVXComponent,
                                        public juce::SettableTooltipClient
{
public:
    explicit HVXModulationAssignmentDropdown (HVXProcessorInterface* processor);
    ~HVXModulationAssignmentDropdown() override;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::PopupMenu buildMenu() const;
    void performMenuItem (int result);

    std::function<void()> onViewInMatrix;
    juce::Path shape;
    int parameterIndex = -1;

    static constexpr int viewInMatrixItem = -1;

private:
    JUCE_DECLARE_NON_COPYABLE (HVXModulationAssignmentDropdown)
};
