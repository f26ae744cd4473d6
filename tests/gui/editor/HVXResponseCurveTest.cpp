#include "gui/editor/HVXResponseCurve.h"

#include "foundation/HVXFilterEngine.h"
#include "foundation/HVXFilterMode.h"
#include "graph/HVXAudioGraphManagerInterface.h"
#include "gui/response/HVXDisplayFrequencyScale.h"
#include "params/HVXParameter.h"
#include "params/HVXParameterManager.h"
#include "support/AudioTestHelpers.h"
#include "support/GraphProcessor.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace varnel::test;
using Node = HVXVarnelFilterNode;

namespace
{
constexpr int displayWidth = 374;
constexpr int displayHeight = 193;

// A prepared filter node with its eleven host parameters, as the editor finds it.
struct NodeRig
{
    static constexpr double sampleRate = 44100.0;
    static constexpr int maxBlock = 512;

    NodeRig()
    {
        processor.setRateAndBufferSizeDetails (sampleRate, maxBlock);
        node = std::make_unique<Node> (&processor);

        for (int i = 0; i < Node::numParameters; ++i)
            node->getParameterHandler().registerParameter (i, processor.getParameterManagerObject().getParameter (i));

        processor.graphManager.onPrepareNode = [this] (int) { node->prepareToPlay (sampleRate, maxBlock); };
        node->prepareToPlay (sampleRate, maxBlock);
    }

    // Sets a parameter's plain value; the next block takes it without a ramp.
    void set (int index, float plainValue)
    {
        auto& p = *processor.getParameterManagerObject().getParameter (index);
        p.setValue (p.getCurrentMapping().convertTo0to1 (plainValue));
        node->setMark (HVXProcessorNodeBase::Mark::playbackStopped, true);
    }

    void setUp (HVXFilterMode mode, float cutoff, float resonance, float spread, float morph, float wet, bool lowBand = false)
    {
        setControls (mode, cutoff, resonance, spread, morph, wet, lowBand);
        silence (16384);
    }

    // The controls alone, with no block run.
    void setControls (HVXFilterMode mode, float cutoff, float resonance, float spread, float morph, float wet, bool lowBand = false)
    {
        node->getNodeState().setProperty ("FilterMode", HVXFilterModes::toStored (mode), nullptr);
        node->getNodeState().setProperty ("LowBandBypass", ! lowBand, nullptr);
        set (Node::cutoffIndex, cutoff);
        set (Node::resonanceIndex, resonance);
        set (Node::spreadIndex, spread);
        set (Node::morphIndex, morph);
        set (Node::dryWetIndex, wet);
        set (Node::lowCrossoverIndex, 300.0f);
    }

    void run (std::vector<float>& left, std::vector<float>& right)
    {
        juce::MidiBuffer midi;

        for (size_t start = 0; start < left.size(); start += (size_t) maxBlock)
        {
            const int n = (int) std::min ((size_t) maxBlock, left.size() - start);
            float* channels[] = { left.data() + start, right.data() + start };
            juce::AudioBuffer<float> buffer (channels, 2, n);
            node->processBlock (buffer, midi);
        }
    }

    void silence (int numSamples)
    {
        std::vector<float> left ((size_t) numSamples), right ((size_t) numSamples);
        run (left, right);
    }

    // The gain a settled sine at `frequency` comes out with, left and right.
    std::pair<double, double> measuredGains (double frequency)
    {
        constexpr int settle = 32768, measure = 16384;
        constexpr float amplitude = 0.1f;
        std::vector<float> left (settle + measure), right;
        fillSine (left.data(), (int) left.size(), sampleRate, frequency, amplitude);
        right = left;
        run (left, right);

        const auto gainOf = [&] (const std::vector<float>& out) {
            return std::pow (10.0, magnitudeDbAt (out.data() + settle, measure, sampleRate, frequency) / 20.0) / amplitude;
        };

        return { gainOf (left), gainOf (right) };
    }

    GraphProcessor processor;
    std::unique_ptr<Node> node;
};

//==============================================================================
struct EngineCase
{
    HVXFilterMode mode;
    float cutoff, resonance, spread, morph, wet;
    bool lowBand;
};

void PrintTo (const EngineCase& c, std::ostream* os)
{
    *os << HVXFilterModes::getName (c.mode) << (c.lowBand ? " with the low band split off" : "") << ", wet " << c.wet;
}

class CurveAgainstTheNode : public ::testing::TestWithParam<EngineCase>
{
};

// The curve, computed from display copies, is what the node really does to sines: one type per
// engine with the channels spread apart, and the crossover's complex mix with a partly dry signal.
TEST_P (CurveAgainstTheNode, MatchesSinesThroughThePreparedNode)
{
    const auto c = GetParam();
    NodeRig rig;
    rig.setUp (c.mode, c.cutoff, c.resonance, c.spread, c.morph, c.wet, c.lowBand);

    HVXResponseCurve curve;
    ASSERT_TRUE (curve.refresh (*rig.node, displayWidth, displayHeight));

    bool channelsDiffer = false;

    // From 150 Hz up: below it the phaser's fixed 5 Hz DC blocker, which the curve leaves out,
    // starts to show.
    size_t first = 0;

    while (curve.curvePoints[first].second < 150.0f)
        ++first;

    for (size_t i = first; i < curve.curvePoints.size(); i += (curve.curvePoints.size() - first) / 9)
    {
        const auto frequency = (double) curve.curvePoints[i].second;
        const auto [left, right] = rig.measuredGains (frequency);

        // 0.05 dB, or 0.001 of full level in deep notches where decibels say little.
        const auto close = [] (double measured, float drawn) {
            return std::abs (measured - (double) drawn) <= std::max (0.001, (double) drawn * 0.006);
        };

        EXPECT_TRUE (close (left, curve.leftMagnitudes[i])) << frequency << " Hz left: measured " << left << ", drawn " << curve.leftMagnitudes[i];
        EXPECT_TRUE (close (right, curve.rightMagnitudes[i])) << frequency << " Hz right: measured " << right << ", drawn " << curve.rightMagnitudes[i];
        channelsDiffer = channelsDiffer || std::abs (curve.leftMagnitudes[i] - curve.rightMagnitudes[i]) > 0.01f;
    }

    EXPECT_TRUE (channelsDiffer);
}

// The comb's delays are whole samples here (44100 / 96 Hz spread to 0.75 and 2 times): the comb's
// own evaluation takes the delay as exact, while the delay line reads between samples by linear
// interpolation, which dulls the peaks of fractional delays.
// clang-format off
INSTANTIATE_TEST_SUITE_P (OneTypePerEngine, CurveAgainstTheNode, ::testing::Values (
    EngineCase { HVXFilterMode::LowPass24, 1000.0f, 0.5f, 0.45f, 0.0f, 1.0f, false },
    EngineCase { HVXFilterMode::VowelMid12, 1000.0f, 0.6f, 0.45f, 0.4f, 1.0f, false },
    EngineCase { HVXFilterMode::Morph24, 1000.0f, 0.3f, -0.45f, 0.7f, 1.0f, false },
    EngineCase { HVXFilterMode::CombPlus, 459.375f, 0.5f, 0.5f, 0.3f, 1.0f, false },
    EngineCase { HVXFilterMode::Phaser4Minus, 1000.0f, 0.6f, 0.45f, 0.2f, 1.0f, false },
    EngineCase { HVXFilterMode::HighPass12, 1000.0f, 0.4f, 0.45f, 0.0f, 0.6f, true },
    EngineCase { HVXFilterMode::Phaser6Plus, 1000.0f, -0.5f, 0.45f, 0.5f, 0.8f, true }));
// clang-format on

// Without blocks the curve comes from the controls, through the node's own set-up of a display
// engine; once blocks have run at the same settings the live engine's curve is the same.
TEST_P (CurveAgainstTheNode, FromTheControlsWithoutBlocksEqualsTheCurveAfterBlocks)
{
    const auto c = GetParam();
    NodeRig rig;
    rig.setControls (c.mode, c.cutoff, c.resonance, c.spread, c.morph, c.wet, c.lowBand);
    ASSERT_EQ (rig.node->getNumBlocksProcessed(), 0u);

    HVXResponseCurve fromControls;
    ASSERT_TRUE (fromControls.refresh (*rig.node, displayWidth, displayHeight));
    EXPECT_TRUE (fromControls.isDrawnFromControls());
    EXPECT_EQ (fromControls.displayedLowBandActive, c.lowBand);

    rig.silence (16384);
    HVXResponseCurve live;
    ASSERT_TRUE (live.refresh (*rig.node, displayWidth, displayHeight));
    EXPECT_FALSE (live.isDrawnFromControls());
    ASSERT_EQ (live.curvePoints, fromControls.curvePoints);

    for (size_t i = 0; i < live.curvePoints.size(); ++i)
    {
        // 0.01 dB, or 1e-4 of full level in deep notches.
        const auto close = [] (float a, float b) { return std::abs (a - b) <= std::max (1.0e-4f, std::abs (b) * 0.0012f); };
        ASSERT_TRUE (close (fromControls.leftMagnitudes[i], live.leftMagnitudes[i]))
            << live.curvePoints[i].second << " Hz left: " << fromControls.leftMagnitudes[i] << " from the controls, " << live.leftMagnitudes[i] << " live";
        ASSERT_TRUE (close (fromControls.rightMagnitudes[i], live.rightMagnitudes[i]))
            << live.curvePoints[i].second << " Hz right: " << fromControls.rightMagnitudes[i] << " from the controls, " << live.rightMagnitudes[i] << " live";
    }
}

// Turning the cutoff and changing the type with no block between changes the curve at once; a
// frame with nothing changed does not recompute; a released node's display follows the controls
// at its last rate. The first frame after blocks ran again takes the live engine.
TEST (ResponseCurve, FollowsTheControlsWithoutBlocks)
{
    NodeRig rig;
    rig.setControls (HVXFilterMode::LowPass24, 1000.0f, 0.3f, 0.0f, 0.0f, 1.0f);
    HVXResponseCurve curve;
    ASSERT_TRUE (curve.refresh (*rig.node, displayWidth, displayHeight));
    EXPECT_FALSE (curve.refresh (*rig.node, displayWidth, displayHeight));

    const auto magnitudeAt = [&] (float frequency) {
        size_t i = 0;

        while (i + 1 < curve.curvePoints.size() && curve.curvePoints[i].second < frequency)
            ++i;

        return curve.leftMagnitudes[i];
    };

    // "LP 24" at 1 kHz: 4 kHz lies far down the slope...
    EXPECT_LT (magnitudeAt (4000.0f), 0.05f);

    // ...until the cutoff moves above it.
    rig.set (Node::cutoffIndex, 8000.0f);
    EXPECT_TRUE (curve.refresh (*rig.node, displayWidth, displayHeight));
    EXPECT_GT (magnitudeAt (4000.0f), 0.9f);

    // A high-pass at the same cutoff takes 4 kHz down again, and lets 16 kHz through.
    rig.node->getNodeState().setProperty ("FilterMode", HVXFilterModes::toStored (HVXFilterMode::HighPass24), nullptr);
    EXPECT_TRUE (curve.refresh (*rig.node, displayWidth, displayHeight));
    EXPECT_LT (magnitudeAt (4000.0f), 0.1f);
    EXPECT_GT (magnitudeAt (16000.0f), 0.9f);
    EXPECT_EQ (curve.getFilterCopy().getMode(), HVXFilterMode::HighPass24);

    // The Tune mapping shows the cutoff as a note; the frequency the curve uses is the same.
    const auto beforeTune = magnitudeAt (4000.0f);
    rig.processor.getParameterManagerObject().getParameter (Node::cutoffIndex)->setConvertValueOnMappingChange (true);
    rig.node->getNodeState().setProperty ("CutoffCurrentMapping", 1, nullptr);
    curve.refresh (*rig.node, displayWidth, displayHeight);
    EXPECT_NEAR (magnitudeAt (4000.0f), beforeTune, 0.05f);

    EXPECT_EQ (rig.node->getNumBlocksProcessed(), 0u);
    EXPECT_EQ (rig.node->getDisplaySampleRate(), NodeRig::sampleRate);

    rig.node->releaseResources();
    rig.set (Node::cutoffIndex, 69.0f);
    EXPECT_TRUE (curve.refresh (*rig.node, displayWidth, displayHeight));
    EXPECT_TRUE (curve.isDrawnFromControls());
    EXPECT_EQ (curve.getFilterCopy().getSampleRate(), (float) NodeRig::sampleRate);

    rig.node->prepareToPlay (NodeRig::sampleRate, NodeRig::maxBlock);
    rig.silence (4096);
    EXPECT_TRUE (curve.refresh (*rig.node, displayWidth, displayHeight));
    EXPECT_FALSE (curve.isDrawnFromControls());
}

TEST (ResponseCurve, ANodeNeverPreparedDrawsAt44100Hertz)
{
    GraphProcessor processor;
    Node node (&processor);

    for (int i = 0; i < Node::numParameters; ++i)
        node.getParameterHandler().registerParameter (i, processor.getParameterManagerObject().getParameter (i));

    EXPECT_EQ (node.getDisplaySampleRate(), 44100.0);

    HVXResponseCurve curve;
    ASSERT_TRUE (curve.refresh (node, displayWidth, displayHeight));
    EXPECT_TRUE (curve.isDrawnFromControls());
    EXPECT_EQ (curve.getFilterCopy().getSampleRate(), 44100.0f);
    EXPECT_EQ (HVXFilterModes::toStored (curve.getFilterCopy().getMode()), 18);
    EXPECT_FALSE (curve.leftCurvePath.isEmpty());
}

//==============================================================================
TEST (ResponseCurve, FlatAtZeroDBWithADryMixForEveryEngine)
{
    for (const auto mode : { HVXFilterMode::Peak, HVXFilterMode::Scatter, HVXFilterMode::LowPassAura, HVXFilterMode::Phaser8Plus })
    {
        for (const bool lowBand : { false, true })
        {
            NodeRig rig;
            rig.setUp (mode, 800.0f, 0.8f, 0.5f, 0.5f, 0.0f, lowBand);

            HVXResponseCurve curve;
            ASSERT_TRUE (curve.refresh (*rig.node, displayWidth, displayHeight));

            for (size_t i = 0; i < curve.curvePoints.size(); ++i)
            {
                ASSERT_NEAR (curve.leftMagnitudes[i], 1.0f, 1.0e-5f) << HVXFilterModes::getName (mode) << " " << lowBand;
                ASSERT_NEAR (curve.rightMagnitudes[i], 1.0f, 1.0e-5f);
            }

            // 0 dB sits at 9/16 of the height.
            EXPECT_NEAR (curve.leftCurvePath.getBounds().getY(), displayHeight * 9.0f / 16.0f, 1.0e-3f);
            EXPECT_NEAR (curve.rightCurvePath.getBounds().getY(), displayHeight * 9.0f / 16.0f, 1.0e-3f);
        }
    }
}

TEST (ResponseCurve, RecomputesOnceWhenSettledAndEveryFrameOfAGlide)
{
    NodeRig rig;
    rig.setUp (HVXFilterMode::BandPass24, 1000.0f, 0.5f, 0.3f, 0.0f, 1.0f);
    HVXResponseCurve curve;

    for (int frame = 0; frame < 5; ++frame)
    {
        curve.refresh (*rig.node, displayWidth, displayHeight);
        rig.silence (735);
    }

    EXPECT_EQ (curve.numUpdates, 1);

    // A cutoff move glides over about 5.8 ms: the frames during it recompute, then it settles again.
    rig.set (Node::cutoffIndex, 2000.0f);
    rig.silence (64);
    EXPECT_TRUE (curve.refresh (*rig.node, displayWidth, displayHeight));

    for (int frame = 0; frame < 6; ++frame)
    {
        rig.silence (735);
        curve.refresh (*rig.node, displayWidth, displayHeight);
    }

    const int afterGlide = curve.numUpdates;
    EXPECT_GE (afterGlide, 3);

    for (int frame = 0; frame < 5; ++frame)
    {
        rig.silence (735);
        EXPECT_FALSE (curve.refresh (*rig.node, displayWidth, displayHeight));
    }

    // Moving the dry/wet mix or splitting off the low band are changes too.
    rig.set (Node::dryWetIndex, 0.5f);
    rig.silence (2048);
    EXPECT_TRUE (curve.refresh (*rig.node, displayWidth, displayHeight));
    rig.node->getNodeState().setProperty ("LowBandBypass", false, nullptr);
    rig.silence (512);
    EXPECT_TRUE (curve.refresh (*rig.node, displayWidth, displayHeight));
}

TEST (ResponseCurve, PointListFollowsTheEnginesDensity)
{
    HVXResponseCurve curve;

    const struct
    {
        HVXFilterEngine engine;
        size_t points;
    } cases[] = {
        { HVXFilterEngine::Cascade, 535 },
        { HVXFilterEngine::Morph, 535 },
        { HVXFilterEngine::Phaser, 856 },
        { HVXFilterEngine::Comb, 1711 },
    };

    for (const auto& c : cases)
    {
        curve.rebuildCurvePoints (c.engine, displayWidth);
        EXPECT_EQ (curve.curvePoints.size(), c.points) << (int) c.engine;
        EXPECT_EQ (curve.leftMagnitudes.size(), c.points);
        EXPECT_EQ (curve.curvePoints.front().first, 1.0f / HVXResponseCurve::densityForEngine (c.engine).low);
        EXPECT_EQ (curve.curvePoints.front().second, 6.0f);
        EXPECT_GT (curve.curvePoints.back().first, (float) displayWidth);

        // Each point sits on the display's frequency scale at the x its step started from: the
        // curve shares its axis with the pad and the crossover handle.
        for (size_t i = 1; i < curve.curvePoints.size(); ++i)
            ASSERT_EQ (curve.curvePoints[i].second,
                       HVXDisplayFrequencyScale::positionToFrequency (curve.curvePoints[i - 1].first / (float) displayWidth))
                << (int) c.engine << " point " << i;
    }

    curve.rebuildCurvePoints (HVXFilterEngine::Cascade, displayWidth);
    EXPECT_NEAR (curve.curvePoints.back().first, 374.1f, 0.05f);
    EXPECT_NEAR (curve.curvePoints.back().second, 21938.0f, 5.0f);

    // Same density, other width: the list is kept; a display of no width gets none.
    curve.rebuildCurvePoints (HVXFilterEngine::Morph, 200);
    EXPECT_EQ (curve.curvePoints.size(), 535u);

    HVXResponseCurve unlaid;
    unlaid.rebuildCurvePoints (HVXFilterEngine::Cascade, 0);
    EXPECT_TRUE (unlaid.curvePoints.empty());
}

TEST (ResponseCurve, LevelScale)
{
    const float h = 160.0f;
    const auto db = [] (float level) { return std::pow (10.0f, level / 20.0f); };

    const struct
    {
        float magnitude, y;
    } cases[] = {
        { db (40.0f), 0.0f },
        { db (36.0f), 0.0f },
        { 1.0f, h * 9.0f / 16.0f },
        { db (-12.0f), h * 0.75f },
        { db (-28.0f), h },
        { db (-30.0f), 1.01f * h },
        { db (-100.0f), 1.01f * h },
        { 0.0f, 1.01f * h },
        { -1.0f, 1.01f * h },
        { std::numeric_limits<float>::quiet_NaN(), 1.01f * h },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (HVXResponseCurve::magnitudeToY (c.magnitude, h), c.y, 1.0e-3f) << c.magnitude;
}

// The display reads the node while the audio thread runs it and while the node is released and
// prepared again (between blocks, as the graph does): no crash, no torn curve. Under
// ThreadSanitizer this is the race check of the display against the audio thread.
TEST (ResponseCurve, UpdatesSafelyWhileTheAudioThreadRunsAndReleases)
{
    NodeRig rig;
    rig.setUp (HVXFilterMode::Phaser8Minus, 700.0f, 0.5f, 0.4f, 0.3f, 0.8f, true);

    std::atomic<bool> stop { false };
    std::thread audio ([&] {
        std::vector<float> left (NodeRig::maxBlock), right (NodeRig::maxBlock);
        for (int round = 0; ! stop.load(); ++round)
        {
            if (round % 8 == 7)
            {
                rig.node->releaseResources();
                rig.node->prepareToPlay (NodeRig::sampleRate, NodeRig::maxBlock);
            }

            // Parameters glide all the time, so the display keeps copying.
            auto& cutoff = *rig.processor.getParameterManagerObject().getParameter (Node::cutoffIndex);
            cutoff.setValue ((float) (round % 50) / 50.0f);

            std::fill (left.begin(), left.end(), 0.1f);
            std::fill (right.begin(), right.end(), -0.1f);
            rig.run (left, right);
        }
    });

    HVXResponseCurve curve;
    const auto until = juce::Time::getMillisecondCounter() + 1500;

    while (juce::Time::getMillisecondCounter() < until)
    {
        curve.refresh (*rig.node, displayWidth, displayHeight);

        for (size_t i = 0; i < curve.leftMagnitudes.size(); ++i)
            ASSERT_FALSE (std::isnan (HVXResponseCurve::magnitudeToY (curve.leftMagnitudes[i], displayHeight)));
    }

    stop.store (true);
    audio.join();
    EXPECT_GT (curve.numUpdates, 1);
}
} // namespace
