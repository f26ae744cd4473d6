/*
 * Carries text between a state-tree property and a label, applying the same case conversion both
 * ways. Property changes reach updateFromProperty, which sets the text silently; a confirmed edit
 * reaches textWasChanged, which updates the label first and then the property.
 */
#include "gui/controls/HVXPropertyLabel.h"

#include "foundation/HVXTextHelpers.h"
#include "gui/foundation/HVXFonts.h"

HVXPropertyLabel::HVXPropertyLabel (HVXProcessorInterface* processorToUse)
    : HVXLabel (processorToUse),
      HVXValueTreeControlBase (processorToUse)
{
}

HVXPropertyLabel::~HVXPropertyLabel()
{
    unbind();
}

void HVXPropertyLabel::updateFromProperty (const juce::Identifier&)
{
    // The changed property's name is not needed, as the bound value is read afresh.
    setText (hvx::transformTextCase (getPropertyValue().toString(), letterCase), juce::dontSendNotification);
}

void HVXPropertyLabel::textEditorReturnKeyPressed (juce::TextEditor&)
{
    textWasChanged();
}

void HVXPropertyLabel::textWasChanged()
{
    // Setting the text calls this as well; only a confirmed edit commits.
    auto* editor = getCurrentTextEditor();

    if (editor == nullptr)
        return;

    // This closes the editor after its text has been read; the next line then stores the converted
    // text, not the typed one.
    setText (hvx::transformTextCase (editor->getText(), letterCase), juce::dontSendNotification);
    setPropertyValue (getText());
}

void HVXPropertyLabel::editorShown (juce::TextEditor* editor)
{
    if (editor->getJustificationType() != getJustificationType())
        editor->setJustification (getJustificationType());

    editor->setFont (HVXFonts::text10());
    editor->applyFontToAllText (HVXFonts::text10());
    editor->setText (hvx::toAsciiAccidentals (editor->getText()), false);
    juce::Label::editorShown (editor);
}
