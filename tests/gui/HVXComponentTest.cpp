#include "foundation/HVXGlobalInfo.h"
#include "gui/foundation/HVXComponent.h"
#include "gui/foundation/HVXEditorBaseInterface.h"
#include "support/FakeProcessorInterface.h"
#include "support/JuceTestEnvironment.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
struct Ticking final : HVXComponent
{
    using HVXComponent::HVXComponent;
    void vBlankCallback() override { ++frames; }
    int frames = 0;
};

struct PacingFixture : TempDataRootTest
{
    PacingFixture() { processor.globalInfo = &globalInfo; }

    void setFrameRateIndex (int index) { globalInfo.setProperty ("FRAME_RATE_INDEX", index); }

    // Ticks at the given refresh period from `start`; answers how many frames the widget did.
    int framesOver (Ticking& widget, double refreshMs, int refreshes, double start = 1000.0)
    {
        const auto before = widget.frames;

        for (int i = 0; i < refreshes; ++i)
            widget.frameTick (start + refreshMs * i);

        return widget.frames - before;
    }

    FakeProcessorInterface processor;
    HVXGlobalInfo globalInfo { &processor };
};

TEST_F (PacingFixture, CallsTheFrameCallbackAtTheChosenRate)
{
    // Refreshes of a 60 Hz display, 16.67 ms apart: every one, every second or every fourth.
    const struct
    {
        int index;
        double refreshMs;
        int refreshes, frames;
    } cases[] = {
        { 2, 1000.0 / 60.0, 60, 60 },
        { 1, 1000.0 / 60.0, 60, 30 },
        { 0, 1000.0 / 60.0, 60, 15 },
        { 2, 10.0, 100, 50 },           // JUCE's 100 Hz timer under Xvfb: never faster than 14.67 ms
        { 2, 1000.0 / 144.0, 144, 48 }, // a 144 Hz display: every third refresh
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        setFrameRateIndex (c.index);
        Ticking widget (&processor);
        EXPECT_EQ (framesOver (widget, c.refreshMs, c.refreshes), c.frames);
    }
}

TEST_F (PacingFixture, AChangedRateAppliesAtTheNextRefreshWithoutARestart)
{
    setFrameRateIndex (2);
    Ticking widget (&processor);
    EXPECT_EQ (framesOver (widget, 1000.0 / 60.0, 6, 1000.0), 6);
    EXPECT_NEAR (widget.getLastVBlankCallbackMs(), 1000.0 + 5 * 1000.0 / 60.0, 1.0e-9);

    setFrameRateIndex (0);
    EXPECT_EQ (framesOver (widget, 1000.0 / 60.0, 8, 1100.0), 2);

    // The time of the last call is stored before the callback, not after it.
    EXPECT_NEAR (widget.getLastVBlankCallbackMs(), 1100.0 + 7 * 1000.0 / 60.0, 1.0e-9);
}

TEST_F (PacingFixture, SwitchingTheCallbackKeepsItsState)
{
    Ticking widget (&processor);
    widget.setCallVBlankCallback (false);
    EXPECT_FALSE (widget.isCallingVBlankCallback());

    widget.setCallVBlankCallback (true);
    widget.setCallVBlankCallback (true);
    EXPECT_TRUE (widget.isCallingVBlankCallback());

    widget.frameTick (5000.0);
    widget.setCallVBlankCallback (false);
    widget.setCallVBlankCallback (true);
    EXPECT_EQ (widget.getLastVBlankCallbackMs(), 5000.0);
}

// The display's refreshes reach a widget only inside a window; a hidden widget there still gets them.
TEST_F (PacingFixture, RefreshesReachWidgetsInWindowsOnly)
{
    Ticking outside (&processor);
    outside.setCallVBlankCallback (true);

    juce::Component window;
    window.setSize (200, 100);
    Ticking shown (&processor), hidden (&processor);
    window.addAndMakeVisible (shown);
    window.addChildComponent (hidden);
    shown.setCallVBlankCallback (true);
    hidden.setCallVBlankCallback (true);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);

    EXPECT_TRUE (pumpMessagesUntil ([&] { return shown.frames >= 3 && hidden.frames >= 3; }, 3000));
    EXPECT_EQ (outside.frames, 0);

    // Switched off, a widget gets no more frames.
    shown.setCallVBlankCallback (false);
    const auto framesWhenOff = shown.frames;
    pumpMessages (100);
    EXPECT_EQ (shown.frames, framesWhenOff);

    window.removeFromDesktop();
}

// The frame callbacks' test of whether a widget shows answers as JUCE's does: a widget shows while
// it and every parent are visible and the top one is in a window.
TEST (Component, ShownOnScreenAnswersAsIsShowing)
{
    juce::Component window, panel;
    window.setSize (200, 100);
    panel.setSize (100, 50);
    Ticking widget (nullptr);
    widget.setSize (20, 20);
    panel.addAndMakeVisible (widget);
    window.addAndMakeVisible (panel);

    const auto agree = [&widget] (bool expected) {
        EXPECT_EQ (widget.isShowing(), expected);
        EXPECT_EQ (widget.isShownOnScreen(), expected);
    };

    agree (false); // in no window
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    agree (true);

    // Within one refresh, a hidden parent or widget answers at once.
    panel.setVisible (false);
    agree (false);
    panel.setVisible (true);
    widget.setVisible (false);
    agree (false);
    widget.setVisible (true);
    agree (true);

    window.setVisible (false);
    agree (false);
    window.removeFromDesktop();
    agree (false);
}

TEST (Component, DisablingDimsEveryNestedHVXComponent)
{
    HVXComponent panel (nullptr), inner (nullptr), innermost (nullptr);
    juce::Component plain;
    panel.addAndMakeVisible (inner);
    inner.addAndMakeVisible (innermost);
    panel.addAndMakeVisible (plain);

    // JUCE keeps the opacity as a byte: 0.75 is stored as 191 / 255.
    const auto dimmed = [] (const juce::Component& c) { return std::abs (c.getAlpha() - 0.75f) < 1.0f / 255.0f; };

    panel.setEnabled (false);
    EXPECT_TRUE (dimmed (panel));
    EXPECT_TRUE (dimmed (inner)); // drawn inside the panel: 0.75 x 0.75
    EXPECT_TRUE (dimmed (innermost));
    EXPECT_FLOAT_EQ (plain.getAlpha(), 1.0f); // plain components only inherit their parent's

    inner.setEnabled (false);
    panel.setEnabled (true);
    EXPECT_FLOAT_EQ (panel.getAlpha(), 1.0f);
    EXPECT_TRUE (dimmed (inner));     // still disabled itself
    EXPECT_TRUE (dimmed (innermost)); // and so its child

    inner.setEnabled (true);
    EXPECT_FLOAT_EQ (innermost.getAlpha(), 1.0f);
}

TEST (Component, EditorRelativeAreaIsThePositionInTheEditorAndTheScaledSize)
{
    struct Editor final : juce::Component, HVXEditorBaseInterface
    {
        double getEditorScaleFactor() const override { return 1.5; }
    } editor;

    juce::Component group, control;
    editor.setSize (746, 431);
    group.setBounds (80, 30, 200, 200);
    control.setBounds (20, 20, 40, 20);
    editor.addAndMakeVisible (group);
    group.addAndMakeVisible (control);

    EXPECT_EQ (getEditorRelativeArea (control), juce::Rectangle<float> (100.0f, 50.0f, 60.0f, 30.0f));
    EXPECT_EQ (getEditorRelativeArea (editor), juce::Rectangle<float>()); // the editor's own parent is none

    juce::Component loose;
    loose.setBounds (5, 5, 10, 10);
    group.removeChildComponent (&control);
    loose.addAndMakeVisible (control);
    EXPECT_EQ (getEditorRelativeArea (control), juce::Rectangle<float>());
}

TEST (Component, DestroyingAWidgetWithItsCallbackOnLeavesNothingBehind)
{
    juce::Component parent;

    {
        HVXComponent widget (nullptr);
        parent.addAndMakeVisible (widget);
        widget.setCallVBlankCallback (true);
        EXPECT_EQ (parent.getNumChildComponents(), 2); // the widget and its shadow
    }

    EXPECT_EQ (parent.getNumChildComponents(), 0);
}
} // namespace
