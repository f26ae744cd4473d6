#pragma once

#include "gui/controls/HVXValueTreeControlBase.h"
#include "gui/foundation/HVXLabel.h"

// A label that shows a state-tree property as text in a chosen letter case and writes a text typed
// into its in-place editor back to the property, in the same case.
//
// Message thread only.
class HVXPropertyLabel : public HVXLabel,
                         public HVXValueTreeControlBase
{
public:
    explicit HVXPropertyLabel (HVXProcessorInterface* processor);
    ~HVXPropertyLabel() override;

    void updateFromProperty (const juce::Identifier& changedProperty) override;

    // The case the text is shown and stored in, handed to hvx::transformTextCase as its mode
    // (0 leaves the text as it is).
    int letterCase = 0;

protected:
    void textWasChanged() override;
    void editorShown (juce::TextEditor* editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;

private:
    JUCE_DECLARE_NON_COPYABLE (HVXPropertyLabel)
};
