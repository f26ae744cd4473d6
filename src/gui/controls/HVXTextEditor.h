#pragma once

#include "gui/foundation/HVXComponent.h"

// The kit's single-line text field: a JUCE text editor filling the component, with a pill-shaped
// drop shadow and centred grey text. It takes the keyboard only while the user works in it: a click
// into the field lets it take the focus; return, escape, losing the focus or a click anywhere else
// gives the focus away, and the field then refuses it until it is clicked again, so tab navigation
// never lands in it.
//
// Every mouse-down is handled once: those on the field itself directly, those on the inner editor
// through a listener on the field, and, while the user works in it, those anywhere else in the
// application through a listener on the desktop. Message thread only.
class HVXTextEditor : public HVXComponent,
                      public juce::TextEditor::Listener
{
public:
    explicit HVXTextEditor (HVXProcessorInterface* processor);
    ~HVXTextEditor() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void resized() override;

    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;
    void textEditorFocusLost (juce::TextEditor& editor) override;

    // Whether a click elsewhere is being watched for (from a click into the field until a click
    // outside it).
    bool isWatchingOutsideClicks() const noexcept { return watchingOutsideClicks; }

    juce::TextEditor editor;

private:
    // Hands on the mouse-downs that do not reach mouseDown directly.
    class Forwarder : public juce::MouseListener
    {
    public:
        Forwarder (HVXTextEditor& owner, bool onlyOutside) : field (owner), outside (onlyOutside) {}
        void mouseDown (const juce::MouseEvent& event) override;

    private:
        HVXTextEditor& field;
        const bool outside;
    };

    void handleMouseDown (const juce::MouseEvent& event);
    void giveFocusAway();
    void setWatchingOutsideClicks (bool shouldWatch);

    Forwarder childClicks { *this, false };
    Forwarder outsideClicks { *this, true };
    bool watchingOutsideClicks = false;

    JUCE_DECLARE_NON_COPYABLE (HVXTextEditor)
};
