#include "gui/editor/VarnelFilterAudioProcessorEditor.h"

#include "DesktopSearch.h"

#include "foundation/HVXGlobalInfo.h"
#include "foundation/HVXMessageManager.h"
#include "foundation/HVXSharedVocabulary.h"
#include "gui/editor/HVXMainView.h"
#include "gui/editor/HVXVarnelFilterResponse_XYPad.h"
#include "gui/editor/HVXVarnelFilterView.h"
#include "gui/foundation/HVXCPUMeter.h"
#include "params/HVXParameter.h"
#include "params/HVXParameterManager.h"
#include "plugin/HVXVarnelFilterNode.h"
#include "support/JuceTestEnvironment.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace varnel::test;

namespace
{
// Notes every rectangle of the editor that a component asks to repaint: a repaint anywhere in the
// editor reaches the top component's cached-image slot on its way to the window, whatever the
// window system itself repaints (another window uncovering this one) does not. The window paints
// the editor as ever; nothing is drawn from this "cache".
class RepaintRecorder final : public juce::CachedComponentImage
{
public:
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        wholeRepaints++;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        repainted.push_back (area);
        return true;
    }
    void releaseResources() override {}

    std::vector<juce::Rectangle<int>> repainted;
    int wholeRepaints = 0;
};

template <typename Visit>
void forEachDescendant (juce::Component& parent, Visit&& visit)
{
    for (auto* child : parent.getChildren())
    {
        visit (*child);
        forEachDescendant (*child, visit);
    }
}

// The product's editor in a window (OpenGL off), with the developer's CPU meter live, driven frame
// by frame: a clock of the test's own paces every component whose frame callback is on, and each
// frame's repaints are noted. The clock runs far ahead of the real one, so the display's own
// refreshes, which pace by the real clock, would call no frame callback meanwhile.
class EditorFrames
{
public:
    explicit EditorFrames (bool prepared)
    {
        auto& settings = processor.getGlobalInfoObject();
        settings.getSettingsFile().replaceWithText ("<GLOBAL_INFO DEV_FEATURES_MODE=\"1\" ENABLE_OPEN_GL=\"0\"/>");
        settings.load();
        settings.setDevFeatureEnabled (GlobalSettingsKeys::processorProfiling, true);

        if (prepared)
            processor.prepareToPlay (44100.0, 512);

        editor.reset (dynamic_cast<VarnelFilterAudioProcessorEditor*> (processor.createEditor()));
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);

        // The first frames: the knobs' first drawing, the meters' first reading, the first curve.
        pumpMessages (settlingMs);

        forEachDescendant (*editor, [this] (juce::Component& component) {
            if (auto* framed = dynamic_cast<HVXComponent*> (&component); framed != nullptr && framed->isCallingVBlankCallback())
                frameDriven.push_back (framed);
        });

        editor->setCachedComponentImage (recorder = new RepaintRecorder());
        clock = juce::Time::getMillisecondCounterHiRes() + clockLeadMs;
        runFrame();
    }

    ~EditorFrames()
    {
        editor->setCachedComponentImage (nullptr);
        editor.reset();
        processor.releaseResources();
    }

    void runFrame()
    {
        clock += frameIntervalMs;

        for (auto* component : frameDriven)
            component->frameTick (clock);
    }

    // Runs `count` frames and answers in how many of them something asked to repaint over
    // `component`.
    int framesRepaintingOver (juce::Component& component, int count)
    {
        const auto area = editor->getLocalArea (&component, component.getLocalBounds());
        int repainting = 0;

        for (int frame = 0; frame < count; ++frame)
        {
            recorder->repainted.clear();
            recorder->wholeRepaints = 0;
            runFrame();

            const bool over = recorder->wholeRepaints > 0
                              || std::any_of (recorder->repainted.begin(), recorder->repainted.end(),
                                              [&area] (const auto& r) { return r.intersects (area); });
            repainting += over ? 1 : 0;
        }

        return repainting;
    }

    HVXVarnelFilterView& view() { return dynamic_cast<HVXVarnelFilterView&> (*editor->getMainView().effectPanel); }

    void setCutoff (float hertz)
    {
        auto& cutoff = *processor.getParameterManagerObject().getParameter (HVXVarnelFilterNode::cutoffIndex);
        cutoff.setValueNotifyingHost (cutoff.getCurrentMapping().convertTo0to1 (hertz));
    }

    static constexpr int settlingMs = 600;
    static constexpr double clockLeadMs = 1.0e6;
    static constexpr double frameIntervalMs = 1000.0 / 60.0;
    static constexpr int frames = 30;

    TestProcessor processor;
    std::unique_ptr<VarnelFilterAudioProcessorEditor> editor;
    RepaintRecorder* recorder = nullptr; // owned by the editor
    std::vector<HVXComponent*> frameDriven;
    double clock = 0.0;
};

// Without audio (a standalone without an audio device, a host that has not started) nothing the
// editor shows moves by itself: its frame callbacks repaint nothing until a control changes, and
// then the display draws the new curve.
TEST (EditorFramePaints, WithoutAudioOnlyAChangeRepaints)
{
    EditorFrames frames (false);
    auto& view = frames.view();
    auto& display = *view.responseDisplay;

    // The display, the meters, the knobs and the CPU meter all run frame callbacks.
    const auto runs = [&frames] (juce::Component& component) {
        return std::find (frames.frameDriven.begin(), frames.frameDriven.end(), &component) != frames.frameDriven.end();
    };
    EXPECT_TRUE (runs (display));
    EXPECT_TRUE (runs (*view.inputMeter));
    EXPECT_TRUE (runs (*view.cutoffKnob));
    auto* cpuMeter = findChildShownOrNot<HVXCPUMeter> (*frames.editor);
    ASSERT_NE (cpuMeter, nullptr);
    EXPECT_TRUE (runs (*cpuMeter));

    EXPECT_EQ (frames.framesRepaintingOver (*frames.editor, EditorFrames::frames), 0);

    // The pad over the display follows the cutoff with a repaint of its own; without it only the
    // display can paint there.
    display.getXYPad().setVisible (false);

    frames.setCutoff (2500.0f);
    EXPECT_GE (frames.framesRepaintingOver (display, EditorFrames::frames), 1);
    EXPECT_GE (display.getCurve().numUpdates, 1);

    // Settled again: quiet again.
    EXPECT_EQ (frames.framesRepaintingOver (*frames.editor, EditorFrames::frames), 0);
}

// While the node is prepared the display repaints in every frame, blocks or not: the spectra may
// have moved.
TEST (EditorFramePaints, WhilePreparedTheDisplayRepaintsEveryFrame)
{
    EditorFrames frames (true);
    EXPECT_EQ (frames.framesRepaintingOver (*frames.view().responseDisplay, EditorFrames::frames), EditorFrames::frames);
}
} // namespace
