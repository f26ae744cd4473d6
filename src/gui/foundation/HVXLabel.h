#pragma once

#include "foundation/HVXProcessorAccess.h"
#include "gui/foundation/HVXShadowRenderer.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The program's text label: a juce::Label that paints its own text, with the sharp and flat signs
// in the symbol typeface, an optional prefix in a colour of its own, listed substrings stripped,
// optional upper case, darkening while hovered, and square brackets round a value that is locked
// when the label is the text box of a lockable control (see HVXLockStateSource). Its in-place
// editor is a dark pill with an inner shadow and a light caret, drawn by the label's own
// look-and-feel.
//
// The members are set directly by the creating code and subclasses; whoever changes one on a
// visible label repaints it. Message thread only.
class HVXLabel : public juce::Label,
                 public HVXProcessorAccess
{
public:
    // The look of the in-place editor.
    class HVXLabelLookAndFeel : public juce::LookAndFeel_V4,
                                public HVXProcessorAccess
    {
    public:
        static constexpr int editorShadowStyle = 16;

        explicit HVXLabelLookAndFeel (HVXProcessorInterface* processor);
        ~HVXLabelLookAndFeel() override;

        void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
        juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

        HVXShadowRenderer shadowRenderer;
        bool drawsEditorBackground = true;
    };

    explicit HVXLabel (HVXProcessorInterface* processor);
    ~HVXLabel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The text as it is drawn, before the prefix: substrings removed, brackets of a lock, upper case.
    // Upper case also stores the prefix back in upper case, as painting does.
    juce::String getDisplayedText();

    // The text colour as it is drawn now (darkened while hovered when asked to).
    juce::Colour getDisplayedTextColour() const;

    juce::Colour textColour;
    juce::String prefixText;
    juce::Colour prefixColour { 0x00000000 };
    bool upperCase = false;
    bool darkenOnHover = false;
    juce::StringArray removedSubstrings;

    HVXLabelLookAndFeel& getOwnLookAndFeel() noexcept { return ownLookAndFeel; }

private:
    HVXLabelLookAndFeel ownLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXLabel)
};
