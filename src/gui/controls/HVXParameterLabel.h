#pragma once

#include "gui/controls/HVXParameterControlBase.h"
#include "gui/foundation/HVXLabel.h"

// The label of a knob container bound to the same parameter as its knob: it shows the parameter's
// name (or a name of its own), its value text while hovered, or the value a modulation amount would
// give it; a parameter locked in the session shows its name and value in square brackets. A value
// typed into its in-place editor and confirmed sets the parameter in one host gesture.
//
// Message thread only.
class HVXParameterLabel : public HVXLabel,
                          public HVXParameterControlBase
{
public:
    // What the label shows. The knob container asks for the random mode over a linked control,
    // where the label shows the name.
    enum class DisplayMode
    {
        name = 0,
        value = 1,
        modulatedValue = 2,
        random = 4
    };

    explicit HVXParameterLabel (HVXProcessorInterface* processor);
    ~HVXParameterLabel() override;

    // Stores the mode and sets the text it calls for; a modulated value needs the modulator.
    void setDisplayMode (DisplayMode mode, int modulatorIndex = -1);
    void refreshText();

    DisplayMode displayMode = DisplayMode::name;
    juce::String nameOverride;

    void updateFromParameter (float normalisedValue, float mappedValue) override;
    void updateFromMapping() override;
    void updateLockDisplay() override;

protected:
    // The amount the modulator adds to the value: the connection's depth range where the connection
    // is itself depth-modulated, else its amount.
    virtual float modulationAmount (int modulatorIndex) const;

    void textWasChanged() override;
    void editorShown (juce::TextEditor* editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;

private:
    juce::String textForMode (DisplayMode mode, int modulatorIndex, bool& bracketsAllowed) const;
    bool isLocked() const;

    JUCE_DECLARE_NON_COPYABLE (HVXParameterLabel)
};
