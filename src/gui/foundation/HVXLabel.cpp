/*
 * Draws a label's text itself instead of leaving it to juce::Label, and styles the editor that
 * appears when the text is edited. On each paint the stored text passes through getDisplayedText
 * and getDisplayedTextColour, then becomes symbol text, with the prefix in front if there is one.
 * While an editor is open paint draws nothing; resized sets up that editor, and the label's own
 * look-and-feel supplies its background and caret.
 */
#include "gui/foundation/HVXLabel.h"

#include "gui/foundation/HVXDrawingHelpers.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXLockStateSource.h"
#include "gui/foundation/HVXPalette.h"

namespace
{
// darker divides each colour channel by 1 + 0.4, so 140 becomes about 100.
constexpr float hoverDarkening = 0.4f;
const juce::String prefixSeparator { "  " };
// Fully transparent, so selected text shows no highlight; the selected text colour is set to match
// the normal one as well.
const juce::Colour noSelectionColour { 0x00000000 };
} // namespace

//==============================================================================
HVXLabel::HVXLabelLookAndFeel::HVXLabelLookAndFeel (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor)
{
}

HVXLabel::HVXLabelLookAndFeel::~HVXLabelLookAndFeel() = default;

void HVXLabel::HVXLabelLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height,
                                                              juce::TextEditor&)
{
    if (! drawsEditorBackground)
        return;

    g.setColour (HVXPalette::grey9);
    shadowRenderer.setStyle (editorShadowStyle);

    // Half the height rounds the ends into semicircles: a height of 20 gives corners of 10.
    const auto corner = 0.5f * (float) height;
    juce::Path pill;
    pill.addRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, corner, corner, true, true, true, true);

    if (! pill.isEmpty() && ! g.getClipBounds().isEmpty())
        g.fillPath (pill);

    // Rendered after the fill, so that the shadow lies on top of the background.
    shadowRenderer.render (g, { 0, 0, width, height }, pill);
}

juce::CaretComponent* HVXLabel::HVXLabelLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    // Ownership passes to the caller, as JUCE expects of this look-and-feel method.
    auto* caret = new juce::CaretComponent (keyFocusOwner);
    caret->setColour (juce::CaretComponent::caretColourId, HVXPalette::grey3);
    return caret;
}

//==============================================================================
HVXLabel::HVXLabel (HVXProcessorInterface* processor)
    : juce::Label ({}, {}),
      HVXProcessorAccess (processor),
      ownLookAndFeel (processor)
{
    ownLookAndFeel.setColour (juce::TextEditor::textColourId, HVXPalette::grey5);
    ownLookAndFeel.setColour (juce::TextEditor::highlightColourId, noSelectionColour);
    ownLookAndFeel.setColour (juce::TextEditor::highlightedTextColourId, HVXPalette::grey5);

    // A repaint of a neighbour does not lay the text out again.
    setBufferedToImage (true);
    textColour = HVXPalette::grey5;
    setFont (HVXFonts::text10());
    setJustificationType (juce::Justification::centred);
    setLookAndFeel (&ownLookAndFeel);

    // The hover darkening needs a fresh picture when the mouse comes and goes.
    setRepaintsOnMouseActivity (true);
}

HVXLabel::~HVXLabel()
{
    // The own look-and-feel goes with the members below: the label must not refer to it then.
    setLookAndFeel (nullptr);
}

// Works on a copy, so the stored text stays as it was. Removal comes first and matches case, so
// the entries must be spelled as in the stored text; brackets and capitals follow. Removing
// "Filter" from "Filter Cutoff" gives "Cutoff", then "[CUTOFF]" if locked and in upper case.
juce::String HVXLabel::getDisplayedText()
{
    auto text = getText();

    // An empty list leaves the text as it is, spaces included.
    for (const auto& removed : removedSubstrings)
        text = text.replace (removed, {}).trim();

    // Asks the direct parent only, not ancestors further up. A label without a parent gets a null
    // pointer from the cast and no brackets.
    if (auto* source = dynamic_cast<HVXLockStateSource*> (getParentComponent()))
        if (source->isBoundValueLocked() && source->isLockable())
            text = "[" + text + "]";

    if (upperCase)
    {
        prefixText = prefixText.toUpperCase();
        text = text.toUpperCase();
    }

    return text;
}

juce::Colour HVXLabel::getDisplayedTextColour() const
{
    // isEnabled is false while the label or any ancestor is disabled.
    if (darkenOnHover && isMouseOver (false) && isEnabled())
        return textColour.darker (hoverDarkening);

    return textColour;
}

void HVXLabel::paint (juce::Graphics& g)
{
    // Must run before prefixText is read below, because it also turns the prefix into upper case.
    const auto text = getDisplayedText();
    const auto colour = getDisplayedTextColour();

    // The open editor shows the text, so drawing it here too would put a second copy behind it.
    if (isBeingEdited())
        return;

    juce::AttributedString attributed;

    if (prefixText.isNotEmpty())
    {
        attributed = hvx::makeSymbolText (prefixText, getFont(), prefixColour);
        attributed.append (prefixSeparator); // in the prefix's style
        attributed.append (hvx::makeSymbolText (text, getFont(), colour));
        attributed.setJustification (getJustificationType());
    }
    else
    {
        attributed = hvx::makeSymbolText (text, getFont(), colour);
        attributed.setJustification (getJustificationType());
        // Without wrapping, text that is too long stays on one line instead of breaking onto a
        // second.
        attributed.setWordWrap (juce::AttributedString::none);
    }

    attributed.draw (g, getLocalBounds().toFloat());
}

// Besides size changes, juce::Label calls this when it opens its editor, which makes it the place
// to style each new one. With no editor open there is nothing to lay out.
void HVXLabel::resized()
{
    auto* editor = getCurrentTextEditor();

    if (editor == nullptr)
        return;

    editor->setColour (juce::TextEditor::textColourId, HVXPalette::grey1);
    editor->setColour (juce::TextEditor::highlightColourId, noSelectionColour);
    editor->setColour (juce::TextEditor::highlightedTextColourId, HVXPalette::grey1);
    editor->setFont (getFont());
    // setFont affects only text entered later, and the editor already holds the label's text at
    // this point, so that text is changed separately.
    editor->applyFontToAllText (getFont());
    // Removes the editor's own inset, so that its text starts from the label's full bounds.
    editor->setIndents (0, 0);
    editor->setBounds (getLocalBounds());
    editor->setPopupMenuEnabled (false);
}
