#pragma once

#include "foundation/HVXMessageListener.h"
#include "foundation/HVXProcessorAccess.h"
#include "gui/foundation/HVXComponentShadow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The base of the editor's widgets and views: a component that reaches its plug-in instance through
// the processor interface, listens on the message bus, owns a drop shadow (off until switched on),
// can run a per-frame callback paced to the user's frame rate, and is drawn at 75 % opacity while
// it or an ancestor is disabled (compounding through nested components).
//
// Message thread only.
class HVXComponent : public juce::Component,
                     public HVXProcessorAccess,
                     public HVXMessageListener
{
public:
    static constexpr float disabledAlpha = 0.75f;

    explicit HVXComponent (HVXProcessorInterface* processor);
    ~HVXComponent() override;

    // Switches the frame callback on or off; the same state again does nothing. The time of the last
    // callback is kept across an off and on, so pacing goes on from it.
    void setCallVBlankCallback (bool shouldCall);
    bool isCallingVBlankCallback() const noexcept { return callVBlankCallback; }

    // The per-frame work of a derived widget; called only by the pacing step. Widgets that must not
    // work while hidden test isShownOnScreen here.
    virtual void vBlankCallback() {}

    // Whether the component is showing, as juce::Component::isShowing answers, but asking the
    // window system whether the window is minimised (a round trip to the X server) at most twice
    // a second for all the components of a window.
    bool isShownOnScreen() const;

    // The pacing step, run at every display refresh: calls vBlankCallback when more than the frame
    // interval less 2 ms has passed since the last call. `nowMs` is the high-resolution clock.
    void frameTick (double nowMs);

    // The user's frame interval in milliseconds (the default rate's without a processor).
    double getFrameIntervalMs() const;

    HVXComponentShadow& getShadow() noexcept { return *shadow; }
    double getLastVBlankCallbackMs() const noexcept { return lastVBlankCallbackMs; }

    void enablementChanged() override;

private:
    // Declared first so that it goes last: the frame attachment is destroyed before the shadow.
    std::unique_ptr<HVXComponentShadow> shadow;
    std::unique_ptr<juce::VBlankAttachment> vBlankAttachment;
    bool callVBlankCallback = false;
    double lastVBlankCallbackMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE (HVXComponent)
};

// Where the component sits in the editor that contains it: its top-left corner in editor coordinates,
// with its size multiplied by the editor's scale factor; (0, 0, 0, 0) outside an editor.
juce::Rectangle<float> getEditorRelativeArea (const juce::Component& component);
