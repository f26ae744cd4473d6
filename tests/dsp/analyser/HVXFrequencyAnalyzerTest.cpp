#include "dsp/analyser/HVXFrequencyAnalyzer.h"

#include "foundation/HVXAudioThreadScope.h"
#include "support/AllocationCounter.h"
#include "support/AudioThreadGuard.h"
#include "support/AudioTestHelpers.h"
#include "support/FakeProcessorInterface.h"
#include "support/JuceTestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numeric>
#include <thread>
#include <vector>

namespace
{
// Opens the analyser's frame step and state to the tests, which drive frames by hand while the
// thread is stopped.
class TestAnalyzer final : public HVXFrequencyAnalyzer
{
public:
    using HVXFrequencyAnalyzer::HVXFrequencyAnalyzer;
    using HVXFrequencyAnalyzer::analyseNextFrame;
    using HVXFrequencyAnalyzer::getFifo;
    using HVXFrequencyAnalyzer::getGroups;
    using HVXFrequencyAnalyzer::getPeakMagnitudes;
};

// Set up as the filter node sets up its analysers.
class FrequencyAnalyzer : public ::testing::Test
{
protected:
    varnel::test::FakeProcessorInterface processor;
    TestAnalyzer analyzer { &processor };
    const juce::Rectangle<int> viewArea { 0, 0, 600, 200 };
    int view = 0;

    void prepare (double sampleRate)
    {
        analyzer.minDecibels = -96.0f;
        analyzer.maxDecibels = 6.0f;
        analyzer.setSampleRate (sampleRate);
        analyzer.setFrequencyRange (6.0f, 22000.0f);
    }

    // Adopts the view's bounds and leaves the thread stopped, so that frames run on the test's
    // thread through analyseNextFrame.
    void adoptBoundsWithoutThread (juce::Rectangle<int> bounds)
    {
        analyzer.getSpectrumForView (&view, bounds, true);
        analyzer.getSpectrumForView (&view, bounds, false);
        ASSERT_FALSE (analyzer.isThreadRunning());
    }

    void push (const std::vector<float>& samples)
    {
        analyzer.pushSamples (samples.data(), samples.data(), (int) samples.size());
    }

    static int groupOfBin (const std::vector<int>& binCounts, int bin)
    {
        for (int g = 0, first = 0; g < (int) binCounts.size(); first += binCounts[(size_t) g], ++g)
            if (bin < first + binCounts[(size_t) g])
                return g;

        return -1;
    }

    // The decibel level that the y of a group's point stands for.
    float decibelsOfGroup (int group) const
    {
        const auto y = analyzer.getGroups().pointYs[(size_t) group];
        const auto height = (float) viewArea.getHeight();
        return analyzer.minDecibels + ((float) viewArea.getBottom() - y) / height * (analyzer.maxDecibels - analyzer.minDecibels);
    }

    static std::vector<float> sine (int numSamples, double sampleRate, double frequency)
    {
        std::vector<float> samples ((size_t) numSamples);
        varnel::test::fillSine (samples.data(), numSamples, sampleRate, frequency);
        return samples;
    }
};
} // namespace

TEST_F (FrequencyAnalyzer, DerivesItsFrameGeometryFromTheSampleRate)
{
    const struct
    {
        double rate;
        int window, order, hop, capacity, bins;
    } cases[] = {
        { 44100.0, 3763, 12, 1254, 11954, 2044 },
        { 48000.0, 4096, 12, 1365, 12287, 1878 },
        { 96000.0, 8192, 13, 2730, 24574, 1878 },
        { 192000.0, 16384, 14, 5461, 49151, 1878 },
        { 375.0, 32, 5, 10, 94, 16 },
    };

    for (const auto& c : cases)
    {
        prepare (c.rate);
        EXPECT_EQ (analyzer.getSampleRate(), c.rate);
        EXPECT_EQ (analyzer.getWindowLength(), c.window) << c.rate;
        EXPECT_EQ (analyzer.getFftOrder(), c.order) << c.rate;
        EXPECT_EQ (analyzer.getFftSize(), 1 << c.order) << c.rate;
        EXPECT_EQ (analyzer.getFifo().getHopSize(), c.hop) << c.rate;
        EXPECT_EQ (analyzer.getFifo().getCapacity(), c.capacity) << c.rate;
        EXPECT_EQ (analyzer.getNumBins(), c.bins) << c.rate;
        EXPECT_EQ (analyzer.getPeakMagnitudes().size(), (size_t) c.bins) << c.rate;
    }

    // Rates the transform cannot serve change nothing.
    for (const auto unsupported : { 0.0, 369.0, -48000.0, std::nan (""), 1.0e9 })
    {
        analyzer.setSampleRate (unsupported);
        EXPECT_EQ (analyzer.getSampleRate(), 375.0);
    }
}

TEST_F (FrequencyAnalyzer, GroupsBinsIntoTheViewsPixelColumns)
{
    prepare (48000.0);
    adoptBoundsWithoutThread (viewArea);
    const auto groups = analyzer.getGroups();

    // Bin 0 alone sits at the left edge; every bin belongs to exactly one group.
    EXPECT_EQ (groups.positions[0], 0.0f);
    EXPECT_EQ (groups.binCounts[0], 1);
    EXPECT_EQ (std::accumulate (groups.binCounts.begin(), groups.binCounts.end(), 0), 1878);
    EXPECT_NEAR (groups.positions.back(), 600.0f, 1.0f);
    EXPECT_EQ (groups.pointYs.size(), groups.positions.size());

    // Low bins are groups of their own, several pixels apart, at unrounded positions.
    for (const auto& [bin, column] : { std::pair { 9, 148 }, { 10, 156 }, { 11, 164 } })
    {
        const auto g = groupOfBin (groups.binCounts, bin);
        EXPECT_EQ (groups.binCounts[(size_t) g], 1) << bin;
        EXPECT_EQ (juce::roundToInt (groups.positions[(size_t) g]), column) << bin;
        EXPECT_NE (groups.positions[(size_t) g], std::round (groups.positions[(size_t) g])) << bin;
    }

    // High bins share their columns.
    EXPECT_GT (groups.binCounts.back(), 5);
    EXPECT_LE (groups.positions.size(), 601u);
}

TEST_F (FrequencyAnalyzer, RegroupsOnlyWhenTheBinCountOrBoundsChange)
{
    prepare (48000.0);
    adoptBoundsWithoutThread (viewArea);
    const auto before = analyzer.getGroups();

    // A new lower edge with the same bin count keeps the old groups until the next regrouping.
    analyzer.setFrequencyRange (100.0f, 22000.0f);
    EXPECT_EQ (analyzer.getGroups().positions, before.positions);

    analyzer.setFrequencyRange (100.0f, 10000.0f);
    EXPECT_EQ (analyzer.getNumBins(), 854);
    const auto fewer = analyzer.getGroups();
    EXPECT_EQ (std::accumulate (fewer.binCounts.begin(), fewer.binCounts.end(), 0), 854);
    EXPECT_EQ (fewer.binCounts[0], 9); // bins 0 to 8 lie at or below 100 Hz

    // A second view with other bounds regroups for its own width.
    int otherView = 0;
    analyzer.getSpectrumForView (&otherView, { 0, 0, 300, 100 }, true);
    analyzer.getSpectrumForView (&otherView, { 0, 0, 300, 100 }, false);
    EXPECT_NEAR (analyzer.getGroups().positions.back(), 300.0f, 1.0f);
}

TEST_F (FrequencyAnalyzer, ShowsASineInItsOwnGroupAtItsLevel)
{
    prepare (48000.0);
    adoptBoundsWithoutThread (viewArea);

    // A full-scale sine at the centre of bin 10 reads about -6 dB, and no other group reads more.
    push (sine (4096, 48000.0, 10.0 * 48000.0 / 4096.0));
    ASSERT_TRUE (analyzer.analyseNextFrame());
    EXPECT_FALSE (analyzer.analyseNextFrame());

    const auto groups = analyzer.getGroups();
    const auto g = groupOfBin (groups.binCounts, 10);
    EXPECT_NEAR (decibelsOfGroup (g), -6.02f, 0.05f);
    EXPECT_NEAR (analyzer.getPeakMagnitudes()[10], 2048.0f, 2.0f);

    for (int other = 1; other < (int) groups.pointYs.size(); ++other)
    {
        if (other != g)
        {
            EXPECT_LT (decibelsOfGroup (other), -11.9f) << other;
        }
    }

    // An analysed frame leaves an outline that a view has not read yet.
    EXPECT_TRUE (analyzer.hasNewSpectrumPath());
}

TEST_F (FrequencyAnalyzer, LetsHeldPeaksFallBySevenTenthsPerFrame)
{
    prepare (48000.0);
    adoptBoundsWithoutThread (viewArea);
    push (sine (4096, 48000.0, 10.0 * 48000.0 / 4096.0));
    ASSERT_TRUE (analyzer.analyseNextFrame());

    // From the fifth frame on, the window holds silence only.
    const std::vector<float> silence (1365, 0.0f);
    for (int frame = 2; frame <= 4; ++frame)
    {
        push (silence);
        ASSERT_TRUE (analyzer.analyseNextFrame());
    }

    const auto g = groupOfBin (analyzer.getGroups().binCounts, 10);
    auto previousPeak = analyzer.getPeakMagnitudes()[10];
    auto previousDb = decibelsOfGroup (g);

    for (int frame = 5; frame <= 8; ++frame)
    {
        push (silence);
        ASSERT_TRUE (analyzer.analyseNextFrame());
        const auto peak = analyzer.getPeakMagnitudes()[10];
        EXPECT_FLOAT_EQ (peak, previousPeak * 0.7f) << frame;
        EXPECT_NEAR (decibelsOfGroup (g) - previousDb, -3.098f, 0.01f) << frame;
        previousPeak = peak;
        previousDb = decibelsOfGroup (g);
    }
}

TEST_F (FrequencyAnalyzer, ClampsSilenceToTheBottomMargin)
{
    prepare (48000.0);
    adoptBoundsWithoutThread (viewArea);
    push (std::vector<float> (4096, 0.0f));
    ASSERT_TRUE (analyzer.analyseNextFrame());

    // -96 - 6 dB lies 6 dB, twelve pixels, below the view's bottom edge.
    for (const auto y : analyzer.getGroups().pointYs)
        ASSERT_FLOAT_EQ (y, 200.0f + 6.0f / 102.0f * 200.0f);
}

TEST_F (FrequencyAnalyzer, BuildsARoundedOutlineBeyondTheViewsSidesAndBottom)
{
    prepare (48000.0);
    adoptBoundsWithoutThread (viewArea);
    std::vector<float> noise (4096);
    varnel::test::fillNoise (noise.data(), 4096, 7, 0.5f);
    push (noise);
    ASSERT_TRUE (analyzer.analyseNextFrame());

    juce::Rectangle<float> outline;
    float top = -1.0f, height = -1.0f;
    analyzer.readSpectrumPath ([&] (const juce::Path& path, float y, float h) {
        outline = path.getBounds();
        top = y;
        height = h;
    });

    // Corner radius ceil (600 / 50) = 12: the sides lie 24 pixels outside, as does the bottom.
    EXPECT_FLOAT_EQ (outline.getX(), -24.0f);
    EXPECT_FLOAT_EQ (outline.getRight(), 624.0f);
    EXPECT_FLOAT_EQ (outline.getBottom(), 224.0f);
    EXPECT_GT (outline.getY(), 0.0f);
    EXPECT_EQ (top, 0.0f);
    EXPECT_EQ (height, 200.0f);
    EXPECT_FALSE (analyzer.hasNewSpectrumPath());
}

TEST_F (FrequencyAnalyzer, DrawsNothingWithFewerThanTwoGroups)
{
    prepare (48000.0);
    const std::vector<float> noise (4096, 0.25f);

    const auto outlineIsEmpty = [this] {
        auto empty = false;
        analyzer.readSpectrumPath ([&] (const juce::Path& path, float, float) { empty = path.isEmpty(); });
        return empty;
    };

    // A view without width puts every bin into one column.
    adoptBoundsWithoutThread ({ 0, 0, 0, 200 });
    push (noise);
    ASSERT_TRUE (analyzer.analyseNextFrame());
    EXPECT_EQ (analyzer.getGroups().positions.size(), 1u);
    EXPECT_TRUE (outlineIsEmpty());

    // A range that holds a single bin.
    adoptBoundsWithoutThread (viewArea);
    analyzer.setFrequencyRange (0.0f, 5.0f);
    EXPECT_EQ (analyzer.getNumBins(), 1);
    push (noise);
    ASSERT_TRUE (analyzer.analyseNextFrame());
    EXPECT_TRUE (outlineIsEmpty());

    // An empty range puts every analysed bin at its lower edge without dividing by zero.
    analyzer.setFrequencyRange (1000.0f, 1000.0f);
    const auto groups = analyzer.getGroups();
    ASSERT_EQ (groups.positions.size(), 1u);
    EXPECT_EQ (groups.positions[0], 0.0f);
    push (noise);
    ASSERT_TRUE (analyzer.analyseNextFrame());
    EXPECT_TRUE (outlineIsEmpty());
}

TEST_F (FrequencyAnalyzer, RunsItsThreadWhileAnyViewIsVisible)
{
    prepare (48000.0);
    int first = 0, second = 0;

    analyzer.getSpectrumForView (&first, viewArea, false);
    EXPECT_FALSE (analyzer.isActive());
    EXPECT_FALSE (analyzer.isThreadRunning());

    analyzer.getSpectrumForView (&first, viewArea, true);
    analyzer.getSpectrumForView (&second, { 0, 0, 300, 100 }, true);
    EXPECT_TRUE (analyzer.isActive());
    EXPECT_TRUE (analyzer.isThreadRunning());
    EXPECT_EQ (analyzer.getThreadName(), "Analyzer");

    // The thread analyses what the audio thread pushes and leaves an outline for the views.
    const auto tone = sine (1024, 48000.0, 1000.0);
    for (int block = 0; block < 8; ++block)
        push (tone);

    ASSERT_TRUE (varnel::test::pumpMessagesUntil ([this] { return analyzer.hasNewSpectrumPath(); }, 2000));
    auto outlineIsEmpty = true;
    analyzer.readSpectrumPath ([&] (const juce::Path& path, float, float) { outlineIsEmpty = path.isEmpty(); });
    EXPECT_FALSE (outlineIsEmpty);

    analyzer.getSpectrumForView (&first, viewArea, false);
    EXPECT_TRUE (analyzer.isThreadRunning());

    // The last view withdraws: the thread stops and the outline is emptied.
    analyzer.getSpectrumForView (&second, { 0, 0, 300, 100 }, false);
    EXPECT_FALSE (analyzer.isActive());
    EXPECT_FALSE (analyzer.isThreadRunning());
    analyzer.readSpectrumPath ([&] (const juce::Path& path, float, float) { outlineIsEmpty = path.isEmpty(); });
    EXPECT_TRUE (outlineIsEmpty);

    // Samples pushed meanwhile are dropped when a view starts the analysis again.
    const auto waitingAtStop = analyzer.getFifo().getNumWaiting();
    push (tone);
    EXPECT_EQ (analyzer.getFifo().getNumWaiting(), waitingAtStop + 1024);
    analyzer.getSpectrumForView (&first, viewArea, true);
    EXPECT_TRUE (analyzer.isThreadRunning());
    EXPECT_EQ (analyzer.getFifo().getNumWaiting(), 0);
}

// The audio side neither allocates nor wakes the analysis thread (a wake-up takes the event's lock
// and can enter the kernel); the thread finds the frames on its own once per hop.
TEST_F (FrequencyAnalyzer, PushesWithoutAnyGuardedCallAndTheThreadStillFindsTheFrames)
{
    prepare (48000.0);
    EXPECT_EQ (analyzer.getFrameIntervalMs(), 28); // 1365 samples at 48 kHz
    analyzer.getSpectrumForView (&view, viewArea, true);
    const auto tone = sine (512, 48000.0, 440.0);

    varnel::test::ScopedAudioThreadGuard guard;
    std::thread audio ([&] {
        const HVXAudioThreadScope scope;
        for (int block = 0; block < 64; ++block)
            push (tone);
    });
    audio.join();

    EXPECT_EQ (guard.getTotal(), 0u) << guard.describe();
    EXPECT_TRUE (varnel::test::pumpMessagesUntil ([this] { return analyzer.hasNewSpectrumPath(); }, 2000));
    analyzer.getSpectrumForView (&view, viewArea, false);
}

// Audio, analysis and view threads at once, as in a host; the ThreadSanitizer build checks that
// they share nothing unguarded.
TEST_F (FrequencyAnalyzer, ServesAudioAnalysisAndViewThreadsAtOnce)
{
    prepare (48000.0);
    std::atomic<bool> audioRuns { true };
    std::atomic<int> blocksPushed { 0 };

    std::thread audio ([&] {
        std::vector<float> left (256), right (256);
        varnel::test::fillNoise (left.data(), 256, 1);
        varnel::test::fillNoise (right.data(), 256, 2);

        while (audioRuns.load())
        {
            if (analyzer.isActive())
            {
                analyzer.pushSamples (left.data(), right.data(), 256);
                ++blocksPushed;
            }

            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    });

    int first = 0, second = 0;
    auto outlinesRead = 0;

    for (int frame = 0; frame < 120; ++frame)
    {
        // Views come and go and change size, as an editor being resized, hidden and shown does.
        const auto width = 400 + 20 * (frame % 7);
        analyzer.getSpectrumForView (&first, { 0, 0, width, 180 }, frame % 40 < 30);
        analyzer.getSpectrumForView (&second, { 0, 0, 300, 100 }, frame % 25 < 5);

        if (analyzer.hasNewSpectrumPath())
        {
            analyzer.readSpectrumPath ([&] (const juce::Path& path, float, float) {
                if (! path.isEmpty() && path.getBounds().isFinite())
                    ++outlinesRead;
            });
        }

        varnel::test::pumpMessages (5);
    }

    analyzer.getSpectrumForView (&first, viewArea, false);
    analyzer.getSpectrumForView (&second, viewArea, false);
    audioRuns = false;
    audio.join();

    EXPECT_FALSE (analyzer.isThreadRunning());
    EXPECT_GT (blocksPushed.load(), 0);
    EXPECT_GT (outlinesRead, 0);
}
