/*
 * Tests the CPU meter against a fake processor whose load is set by hand. The fixture joins that
 * processor to real settings and a real message bus; a test turns the feature on by changing the
 * setting and posting a message, then calls vBlankCallback itself to make the meter read the load.
 * From there the tests follow the reading into latestLoad, into the sequence of paints and into
 * rendered pixels. Developer mode is enabled before profiling is switched on, and the meters live
 * no longer than the fixture they point into.
 */
#include "foundation/HVXGlobalInfo.h"
#include "foundation/HVXMessageManager.h"
#include "foundation/HVXSharedVocabulary.h"
#include "gui/foundation/HVXCPUMeter.h"
#include "gui/foundation/HVXPalette.h"
#include "support/ComponentRenderer.h"
#include "support/FakeProcessorInterface.h"
#include "support/JuceTestEnvironment.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
TEST (CPUMeterInfo, MenuTexts)
{
    // The time is latency / rate: 512 samples at 48000 Hz last 10.67 ms, shown as 10.7.
    const struct
    {
        double rate;
        int block, latency;
        juce::StringArray texts;
    } cases[] = {
        { 48000.0, 512, 512, { "Sample rate: 48000 Hz", "Block size: 512 samples", "Latency: 512 samples (10.7 ms)" } },
        { 44100.0, 64, 0, { "Sample rate: 44100 Hz", "Block size: 64 samples", "Latency: 0 samples (0.0 ms)" } },
        // Not prepared yet: no milliseconds rather than a division by zero.
        { 0.0, 0, 512, { "Sample rate: 0 Hz", "Block size: 0 samples", "Latency: 512 samples" } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (HVXCPUMeter::makeInfoTexts (c.rate, c.block, c.latency), c.texts);
}

struct CPUMeterFixture : TempDataRootTest
{
    CPUMeterFixture()
    {
        // The members are already built here, so the processor can be pointed back at the two
        // objects that were given its address.
        processor.globalInfo = &globalInfo;
        processor.messageManager = &bus;
    }

    void enableDeveloperMode()
    {
        globalInfo.getSettingsFile().replaceWithText ("<GLOBAL_INFO DEV_FEATURES_MODE=\"1\"/>");
        globalInfo.load();
    }

    // The setting is stored before the message goes out, so a meter that reacts to the message
    // finds the new value. The tests look at the meter straight after this call, so the change
    // must have taken effect by the time it returns.
    void setProfiling (bool on)
    {
        globalInfo.setDevFeatureEnabled (GlobalSettingsKeys::processorProfiling, on);
        bus.postMessage (MessageNames::processorProfilingChanged);
    }

    // Declared first because the two members below take its address; it is also destroyed after
    // them.
    FakeProcessorInterface processor;
    HVXGlobalInfo globalInfo { &processor };
    HVXMessageManager bus { &processor };
};

TEST_F (CPUMeterFixture, LiveOnlyWhileTheDeveloperFeatureIsOn)
{
    // Held by pointer so that the test can destroy the meter while the setting is still on.
    auto meter = std::make_unique<HVXCPUMeter> (&processor);
    EXPECT_FALSE (meter->isProfiling);
    EXPECT_FALSE (processor.profilingEnabled);
    EXPECT_FALSE (meter->isCallingVBlankCallback());

    enableDeveloperMode();
    processor.cpuLoad = 0.3f;
    setProfiling (true);
    EXPECT_TRUE (meter->isProfiling);
    EXPECT_TRUE (processor.profilingEnabled);
    EXPECT_TRUE (meter->isCallingVBlankCallback());
    EXPECT_EQ (meter->latestLoad, 0.0f); // live from 0 %

    // Switching on reads no load; the 0.3 set earlier arrives only with a frame.
    meter->vBlankCallback();
    EXPECT_EQ (meter->latestLoad, 0.3f);

    setProfiling (false);
    EXPECT_FALSE (meter->isProfiling);
    EXPECT_EQ (meter->latestLoad, 0.0f);
    EXPECT_FALSE (processor.profilingEnabled);

    setProfiling (true);
    meter.reset();
    EXPECT_FALSE (processor.profilingEnabled); // whatever the setting says
}

TEST_F (CPUMeterFixture, OnlyAChangeOfMoreThanOnePointCountsAsANewReading)
{
    enableDeveloperMode();
    setProfiling (true);
    HVXCPUMeter meter (&processor);

    // The rows run on one meter, each starting from the reading the row before left: 0.405 is half
    // a point above 0.40 and is ignored, 0.42 is two points above and is taken, 0.41 is just one
    // point below that and is ignored.
    const struct
    {
        float reading, shown;
    } frames[] = { { 0.40f, 0.40f }, { 0.405f, 0.40f }, { 0.42f, 0.42f }, { 0.41f, 0.42f } };

    for (const auto& f : frames)
    {
        processor.cpuLoad = f.reading;
        meter.vBlankCallback();
        EXPECT_EQ (meter.latestLoad, f.shown) << f.reading;
    }
}

// Records the load each paint shows.
struct RecordingMeter final : HVXCPUMeter
{
    using HVXCPUMeter::HVXCPUMeter;

    void paint (juce::Graphics& g) override
    {
        // Noted before the base class paints, from the state the paint starts with. With 0.76
        // painted last and 0.74 read since, this gives 0.76; once 0.74 has been painted too, it
        // gives 0.74.
        shown.add (juce::jmax (latestLoad, lastPaintedLoad));
        HVXCPUMeter::paint (g);
    }

    juce::Array<float> shown;
};

TEST_F (CPUMeterFixture, AFallingLoadIsPaintedOneFrameLateButNotLeftStale)
{
    enableDeveloperMode();
    setProfiling (true);
    RecordingMeter meter (&processor);
    meter.setBounds (0, 0, 60, 16);
    // Only a component in a window gets its repaints from the message loop.
    meter.addToDesktop (0);
    meter.setVisible (true);
    meter.setCallVBlankCallback (false); // the test drives the frames

    processor.cpuLoad = 0.76f;
    meter.vBlankCallback();
    // The high load must have been painted before the reading drops, or there would be no fall to
    // show.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return meter.shown.contains (0.76f); }, 2000));

    processor.cpuLoad = 0.74f;
    meter.vBlankCallback();

    // The paint the reading causes still shows 76 %; the one it schedules shows 74 %, with the load
    // holding still and no other repaint.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return meter.shown.contains (0.74f); }, 2000));
    // The index is at least 1, since a paint of 0.76 was recorded before the load fell.
    const auto at74 = meter.shown.indexOf (0.74f);
    EXPECT_EQ (meter.shown[at74 - 1], 0.76f);

    // Lets paints already under way arrive before they are counted.
    pumpMessages (100);
    EXPECT_EQ (meter.shown.getLast(), 0.74f);
    const auto paints = meter.shown.size();
    pumpMessages (100);

    // And then it settles: no repaint loop. The window system may still expose the window once on a
    // busy machine; such a paint shows the latest reading too.
    EXPECT_LE (meter.shown.size(), paints + 1);
    for (auto i = paints; i < meter.shown.size(); ++i)
        EXPECT_EQ (meter.shown[i], 0.74f);
}

TEST_F (CPUMeterFixture, RendersTheBarAndItsPercentage)
{
    enableDeveloperMode();
    setProfiling (true);

    const struct
    {
        float load;
        const char* name;
        // The warning row asks barColour itself, so it checks that the paint uses that colour, not
        // which colour it is.
        juce::Colour bar;
    } cases[] = {
        { 0.5f, "CPUMeter_half", HVXPalette::purple2 },
        { 0.85f, "CPUMeter_warning", HVXCPUMeter::barColour (0.85f) },
        { 1.0f, "CPUMeter_full", HVXPalette::red1 },
    };

    for (const auto& c : cases)
    {
        HVXCPUMeter meter (&processor);
        meter.setSize (80, 16);
        meter.latestLoad = c.load;
        const auto pictures = renderComponentAtBothScales (meter, c.name);
        // Looks 3 pixels inside the bar's right end: at 0.5 the bar ends at 40 and the probe is at
        // 37.
        EXPECT_TRUE (pixelsMatch (pictures.scale1, 1.0f, { { 80 * c.load - 3, 2, c.bar, 3 } })) << c.name;

        // A full bar reaches x = 80 and covers the background point at 78; at 0.85 it ends at 68.
        if (c.load < 1.0f)
        {
            EXPECT_TRUE (pixelsMatch (pictures.scale1, 1.0f, { { 78, 8, HVXPalette::grey9, 3 } })) << c.name;
        }
    }

    // Brackets the change of colour between 0.74 and 0.8 without fixing the exact point.
    EXPECT_EQ (HVXCPUMeter::barColour (0.74f), HVXPalette::purple2);
    EXPECT_NE (HVXCPUMeter::barColour (0.8f), HVXPalette::purple2);

    // Idle: nothing at all.
    setProfiling (false);
    HVXCPUMeter idle (&processor);
    idle.setSize (80, 16);
    // At this load a live meter's bar would reach x = 40 and cover the pixel probed below.
    idle.latestLoad = 0.5f;
    EXPECT_TRUE (pixelsMatch (renderComponent (idle, 1.0f), 1.0f, { { 10, 8, juce::Colours::transparentBlack } }));
}
} // namespace
