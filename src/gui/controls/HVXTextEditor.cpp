/*
 * Wraps a JUCE text editor and switches its wish for keyboard focus on and off with the user's
 * clicks. Mouse-downs from three sources meet in handleMouseDown, which either opens the editor
 * for typing or closes it. The editor's own callbacks close it too, through giveFocusAway.
 */
#include "gui/controls/HVXTextEditor.h"

#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"

HVXTextEditor::HVXTextEditor (HVXProcessorInterface* processorToUse)
    : HVXComponent (processorToUse)
{
    setBufferedToImage (true);

    auto& shadow = getShadow();

    if (! shadow.enabled || shadow.hideWhenOwnerDisabled)
    {
        shadow.enabled = true;
        shadow.hideWhenOwnerDisabled = false;
        shadow.repaint();
    }

    editor.setColour (juce::TextEditor::textColourId, HVXPalette::grey7);
    editor.setSelectAllWhenFocused (true);
    editor.setJustification (juce::Justification::centred);
    editor.setFont (HVXFonts::text10());
    editor.setWantsKeyboardFocus (false);
    editor.setMultiLine (false, false);
    editor.addListener (this);
    editor.setIndents (0, 0);
    addAndMakeVisible (editor);

    addMouseListener (&childClicks, true);
}

HVXTextEditor::~HVXTextEditor()
{
    // The listeners are members of this object, so the desktop in particular must let go of its
    // pointer before they are destroyed.
    editor.removeListener (this);
    removeMouseListener (&childClicks);
    setWatchingOutsideClicks (false);
}

void HVXTextEditor::Forwarder::mouseDown (const juce::MouseEvent& event)
{
    const auto* origin = event.originalComponent;
    const auto onField = origin == &field || field.isParentOf (origin);

    // The field's own mouse-downs reach it directly; the child listener takes its children's, the
    // desktop listener everything outside it.
    if (outside ? ! onField : (onField && origin != &field))
        field.handleMouseDown (event);
}

void HVXTextEditor::mouseDown (const juce::MouseEvent& event)
{
    if (event.originalComponent == this)
        handleMouseDown (event);
}

void HVXTextEditor::handleMouseDown (const juce::MouseEvent& event)
{
    if (event.originalComponent == &editor)
    {
        setWatchingOutsideClicks (true);
        // The wish for focus has to be set before the grab, because JUCE does not give the focus
        // to a component that refuses it.
        editor.setWantsKeyboardFocus (true);
        editor.grabKeyboardFocus();
        return;
    }

    setWatchingOutsideClicks (false);
    editor.setWantsKeyboardFocus (false);

    if (editor.hasKeyboardFocus (true))
        editor.giveAwayKeyboardFocus();
}

void HVXTextEditor::setWatchingOutsideClicks (bool shouldWatch)
{
    // Repeated clicks into the editor end here, so one registration is matched by one removal.
    if (shouldWatch == watchingOutsideClicks)
        return;

    watchingOutsideClicks = shouldWatch;

    if (shouldWatch)
        juce::Desktop::getInstance().addGlobalMouseListener (&outsideClicks);
    else
        juce::Desktop::getInstance().removeGlobalMouseListener (&outsideClicks);
}

void HVXTextEditor::giveFocusAway()
{
    // The desktop listener stays registered here; the next click outside the editor removes it.
    // The focus check ends the chain when giving the focus away leads back here through
    // textEditorFocusLost.
    editor.setWantsKeyboardFocus (false);

    if (editor.hasKeyboardFocus (false))
        editor.giveAwayKeyboardFocus();
}

void HVXTextEditor::textEditorReturnKeyPressed (juce::TextEditor&) { giveFocusAway(); }
void HVXTextEditor::textEditorEscapeKeyPressed (juce::TextEditor&) { giveFocusAway(); }
void HVXTextEditor::textEditorFocusLost (juce::TextEditor&) { giveFocusAway(); }

void HVXTextEditor::resized()
{
    editor.setBounds (getLocalBounds());

    juce::Path pill;
    // A corner radius of half the height makes the ends half circles: a height of 20 gives a
    // radius of 10.
    pill.addRoundedRectangle (0.0f, 0.0f, (float) getWidth(), (float) getHeight(), (float) getHeight() / 2.0f);
    getShadow().setShadowPath (pill);
}
