#include "plugin/HVXVarnelFilterNode.h"

#include "foundation/HVXSharedVocabulary.h"
#include "graph/HVXAudioGraphManagerInterface.h"
#include "params/HVXParameter.h"
#include "params/HVXParameterManager.h"

#include "support/AllocationCounter.h"
#include "support/AudioTestHelpers.h"
#include "support/GraphProcessor.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using namespace varnel::test;
using Node = HVXVarnelFilterNode;

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;

// A filter node inside a test processor that owns its eleven host parameters, prepared at `rate`
// with blocks of `blockSize`.
struct NodeRig
{
    explicit NodeRig (double rate = 48000.0, int blockSize = 512)
        : sampleRate (rate), maxBlock (blockSize)
    {
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        node = std::make_unique<Node> (&processor);

        for (int i = 0; i < Node::numParameters; ++i)
            node->getParameterHandler().registerParameter (i, processor.getParameterManagerObject().getParameter (i));

        processor.graphManager.onPrepareNode = [this] (int) { node->prepareToPlay (sampleRate, maxBlock); };
        node->prepareToPlay (rate, blockSize);

        // Flat by default: no resonance.
        set (Node::resonanceIndex, 0.0f);
    }

    HVXParameter& parameter (int index) { return *processor.getParameterManagerObject().getParameter (index); }

    // Sets a parameter's plain value; the next block takes it without a ramp.
    void set (int index, float plainValue)
    {
        auto& p = parameter (index);
        p.setValue (p.getCurrentMapping().convertTo0to1 (plainValue));
        node->setMark (HVXProcessorNodeBase::Mark::playbackStopped, true);
    }

    void setProperty (const juce::Identifier& property, const juce::var& value)
    {
        node->getNodeState().setProperty (property, value, nullptr);
    }

    // A filter type goes into the state as the integer a saved state holds.
    void setProperty (const juce::Identifier& property, HVXFilterMode mode)
    {
        setProperty (property, HVXFilterModes::toStored (mode));
    }

    // Runs two channels through the node in blocks of at most maxBlock samples, in place.
    void run (std::vector<float>& left, std::vector<float>& right, int blockSize = 0)
    {
        blockSize = blockSize > 0 ? blockSize : maxBlock;
        juce::MidiBuffer midi;

        for (size_t start = 0; start < left.size(); start += (size_t) blockSize)
        {
            const int n = (int) std::min ((size_t) blockSize, left.size() - start);
            float* channels[] = { left.data() + start, right.data() + start };
            juce::AudioBuffer<float> buffer (channels, 2, n);
            node->processBlock (buffer, midi);
        }
    }

    // The level in dB at which a sine of `frequency` comes out (left channel), once settled.
    double responseDb (double frequency, int settleSamples = 16384, int measureSamples = 16384)
    {
        const auto total = (size_t) (settleSamples + measureSamples);
        std::vector<float> left (total), right (total);
        fillSine (left.data(), (int) total, sampleRate, frequency, 0.25f);
        right = left;
        run (left, right);
        return magnitudeDbAt (left.data() + settleSamples, measureSamples, sampleRate, frequency) - gainToDb (0.25);
    }

    void silence (int numSamples)
    {
        std::vector<float> left ((size_t) numSamples), right ((size_t) numSamples);
        run (left, right);
    }

    float plain (int index) const { return node->plainValues.get (index); }

    const double sampleRate;
    const int maxBlock;
    GraphProcessor processor;
    std::unique_ptr<Node> node;
};

// The analog frequency ratio a bilinear design prewarped at `cutoff` puts `frequency` at.
double warpedRatio (double frequency, double cutoff, double rate)
{
    return std::tan (pi * frequency / rate) / std::tan (pi * cutoff / rate);
}

double butterworthLowPassDb (int order, double ratio)
{
    return -10.0 * std::log10 (1.0 + std::pow (ratio, 2.0 * order));
}
} // namespace

//==============================================================================
TEST (HVXVarnelFilterNode, ConstructionWritesTheDefaultSettings)
{
    GraphProcessor processor;
    Node node (&processor);
    const auto& state = node.getNodeState();

    EXPECT_EQ (state.getType().toString(), "HVXVarnelFilterNode_Main");
    EXPECT_EQ ((int) state["FilterMode"], 18);
    EXPECT_EQ ((double) state["FollowAttack"], (double) 0.005f);
    EXPECT_EQ ((double) state["FollowRelease"], 0.25);
    EXPECT_TRUE ((bool) state["LowBandBypass"]);
    EXPECT_FALSE ((bool) state["MonoLowBandActive"]);
    EXPECT_FALSE ((bool) state["InputSendMode"]);
    EXPECT_EQ ((int) state["OutputLimiterMode"], 0);

    EXPECT_EQ (node.filterMode.get(), 18);
    EXPECT_EQ (node.followAttack.get(), 0.005f);
    EXPECT_TRUE (node.lowBandBypass.get());
    EXPECT_EQ (node.outputLimiterMode.get(), 0);

    for (const auto& name : { MeterLevelIds::inputAmpLeft, MeterLevelIds::inputAmpRight,
                              MeterLevelIds::outputAmpLeft, MeterLevelIds::outputAmpRight })
    {
        EXPECT_TRUE (node.hasLevel (name));
        EXPECT_EQ (node.getLevel (name), 0.0f);
    }

    EXPECT_EQ (node.getFilterForDisplay(), nullptr);
    EXPECT_FALSE (node.isNodePrepared());
}

TEST (HVXVarnelFilterNode, SettingsChangedInTheStateReachTheNextBlock)
{
    NodeRig rig;
    rig.setProperty ("FilterMode", 45);
    rig.silence (64);

    Node::DisplaySnapshot snapshot;
    ASSERT_TRUE (rig.node->readDisplaySnapshot (snapshot));
    EXPECT_EQ (HVXFilterModes::toStored (snapshot.mode), 45);
    EXPECT_EQ (snapshot.engine, HVXFilterEngine::Comb);

    rig.node->getNodeState().removeProperty ("FilterMode", nullptr);
    rig.silence (64);
    ASSERT_TRUE (rig.node->readDisplaySnapshot (snapshot));
    EXPECT_EQ (HVXFilterModes::toStored (snapshot.mode), 18);
}

//==============================================================================
// Sines through the whole node against figures worked out from the type set-ups: the Butterworth
// slopes at resonance 0 (-3.01 dB at the cutoff), the band-passes' peak, notches and peaks.
TEST (HVXVarnelFilterNode, BasicTypesMatchTheirWorkedMagnitudes)
{
    constexpr double rate = 48000.0;

    struct Point
    {
        double frequencyFactor;
        std::function<double (double ratio)> expectedDb;
        double tolerance;
    };
    const auto lowPass = [] (int order) { return [order] (double ratio) { return butterworthLowPassDb (order, ratio); }; };
    const auto highPass = [] (int order) { return [order] (double ratio) { return butterworthLowPassDb (order, 1.0 / ratio); }; };
    const auto constant = [] (double db) { return [db] (double) { return db; }; };

    const struct
    {
        HVXFilterMode mode;
        float resonance;
        std::vector<Point> points;
    } cases[] = {
        { HVXFilterMode::LowPass6, 0.0f, { { 1.0, lowPass (1), 0.05 }, { 4.0, lowPass (1), 0.1 } } },
        { HVXFilterMode::LowPass12, 0.0f, { { 1.0, lowPass (2), 0.05 }, { 2.0, lowPass (2), 0.1 }, { 0.25, lowPass (2), 0.05 } } },
        { HVXFilterMode::LowPass24, 0.0f, { { 1.0, lowPass (4), 0.05 }, { 2.0, lowPass (4), 0.1 } } },
        { HVXFilterMode::LowPass36, 0.0f, { { 1.0, lowPass (6), 0.05 }, { 2.0, lowPass (6), 0.15 } } },
        { HVXFilterMode::LowPass48, 0.0f, { { 1.0, lowPass (8), 0.05 }, { 2.0, lowPass (8), 0.2 }, { 0.5, lowPass (8), 0.05 } } },
        { HVXFilterMode::HighPass6, 0.0f, { { 1.0, highPass (1), 0.05 }, { 0.25, highPass (1), 0.1 } } },
        { HVXFilterMode::HighPass12, 0.0f, { { 1.0, highPass (2), 0.05 }, { 0.5, highPass (2), 0.1 } } },
        { HVXFilterMode::HighPass24, 0.0f, { { 1.0, highPass (4), 0.05 }, { 0.5, highPass (4), 0.1 } } },
        { HVXFilterMode::HighPass48, 0.0f, { { 1.0, highPass (8), 0.05 }, { 0.5, highPass (8), 0.2 } } },
        // The staged band-pass Qs multiply to 0.7071: every slope peaks at -3.01 dB.
        { HVXFilterMode::BandPass12, 0.0f, { { 1.0, constant (-3.0103), 0.05 } } },
        { HVXFilterMode::BandPass24, 0.0f, { { 1.0, constant (-3.0103), 0.05 } } },
        { HVXFilterMode::BandPass36, 0.0f, { { 1.0, constant (-3.0103), 0.05 } } },
        { HVXFilterMode::BandPass48, 0.0f, { { 1.0, constant (-3.0103), 0.05 } } },
        // At full resonance each of the two peaks adds half of 20 log10 (36).
        { HVXFilterMode::Peak, 1.0f, { { 1.0, constant (20.0 * std::log10 (36.0)), 0.1 }, { 0.05, constant (0.0), 0.2 } } },
        // The peaks of "Notch 1" stay flat at resonance 0; far from the cutoff it passes.
        { HVXFilterMode::Notch1, 0.0f, { { 16.0, constant (0.0), 0.3 }, { 1.0 / 16.0, constant (0.0), 0.3 } } },
    };

    for (const auto& testCase : cases)
    {
        for (const auto& point : testCase.points)
        {
            NodeRig rig (rate);
            rig.setProperty ("FilterMode", testCase.mode);
            rig.set (Node::cutoffIndex, 1000.0f);
            rig.set (Node::resonanceIndex, testCase.resonance);
            rig.silence (512);

            const double cutoff = rig.plain (Node::cutoffIndex);
            const double frequency = cutoff * point.frequencyFactor;
            EXPECT_NEAR (rig.responseDb (frequency), point.expectedDb (warpedRatio (frequency, cutoff, rate)), point.tolerance)
                << HVXFilterModes::getName (testCase.mode) << " at " << frequency << " Hz";
        }
    }
}

TEST (HVXVarnelFilterNode, NotchesAreDeepWhereTheTypesPutThem)
{
    const struct
    {
        HVXFilterMode mode;
        double frequencyFactor;
        float morph;
    } cases[] = {
        { HVXFilterMode::Notch1, 1.0, 0.0f },
        { HVXFilterMode::Notch2, 2.0, 0.0f },
        { HVXFilterMode::Notch2, 0.5, 0.0f },
        { HVXFilterMode::Morph12, 1.0, 1.0f }, // the notch section alone at morph 1
    };

    for (const auto& testCase : cases)
    {
        NodeRig rig;
        rig.setProperty ("FilterMode", testCase.mode);
        rig.set (Node::cutoffIndex, 1000.0f);
        rig.set (Node::morphIndex, testCase.morph);
        rig.silence (512);

        const double frequency = rig.plain (Node::cutoffIndex) * testCase.frequencyFactor;
        EXPECT_LT (rig.responseDb (frequency), -40.0) << HVXFilterModes::getName (testCase.mode) << " at " << frequency;
    }
}

TEST (HVXVarnelFilterNode, MorphTypesStartFromButterworthLowPasses)
{
    // Morph 12 at morph 0 is its low-pass section alone, Morph 24 the two-stage Butterworth pair.
    for (const auto& [mode, order] : { std::pair { HVXFilterMode::Morph12, 2 }, std::pair { HVXFilterMode::Morph24, 4 } })
    {
        for (double factor : { 1.0, 2.0 })
        {
            NodeRig rig;
            rig.setProperty ("FilterMode", mode);
            rig.set (Node::cutoffIndex, 1000.0f);
            rig.set (Node::morphIndex, 0.0f);
            rig.silence (512);

            const double cutoff = rig.plain (Node::cutoffIndex);
            EXPECT_NEAR (rig.responseDb (cutoff * factor),
                         butterworthLowPassDb (order, warpedRatio (cutoff * factor, cutoff, rig.sampleRate)), 0.1)
                << HVXFilterModes::getName (mode) << " x" << factor;
        }
    }
}

// Comb + rings back in phase after one period of the cutoff; Comb - runs at twice the cutoff with
// the echo turned over.
TEST (HVXVarnelFilterNode, CombImpulseResponsesEchoAtTheirDelays)
{
    const struct
    {
        HVXFilterMode mode;
        int delay;
        bool inverted;
    } cases[] = {
        { HVXFilterMode::CombPlus, 100, false },
        { HVXFilterMode::CombMinus, 50, true },
    };

    for (const auto& testCase : cases)
    {
        NodeRig rig (44100.0, 256);
        rig.setProperty ("FilterMode", testCase.mode);
        rig.set (Node::cutoffIndex, 441.0f);
        rig.set (Node::resonanceIndex, 0.64f);
        rig.silence (256);

        // The cutoff mapping may land a hair off 441 Hz; the delay follows it.
        const double delay = 44100.0 / rig.plain (Node::cutoffIndex) / (testCase.mode == HVXFilterMode::CombMinus ? 2.0 : 1.0);
        ASSERT_NEAR (delay, testCase.delay, 0.05);
        rig.silence (4096);

        std::vector<float> left (1024), right (1024);
        left[0] = right[0] = 1.0f;
        rig.run (left, right);

        const float direct = left[0];
        const float echo = left[(size_t) testCase.delay];
        EXPECT_GT (direct, 0.0f) << HVXFilterModes::getName (testCase.mode);
        EXPECT_GT (std::abs (echo), 0.3f * direct) << HVXFilterModes::getName (testCase.mode);
        EXPECT_EQ (echo < 0.0f, testCase.inverted) << HVXFilterModes::getName (testCase.mode);

        // Between the direct sound and the first echo the combs add nothing but the DC blocker's tail.
        for (int i = 2; i < testCase.delay - 1; ++i)
            ASSERT_LT (std::abs (left[(size_t) i]), 0.01f * direct) << HVXFilterModes::getName (testCase.mode) << " " << i;

        EXPECT_EQ (left, right);
    }
}

// Two all-pass stages turn a full circle at the cutoff: "+" passes it, "-" cancels it. Each
// stage turns a quarter circle where the stage Q (set by morph) puts it, so "+" cancels there.
TEST (HVXVarnelFilterNode, PhaserPolarityAndQPlaceTheNotches)
{
    const auto quarterTurn = [] (double q, bool above) {
        const double b = 1.0 / (2.0 * q);
        return std::sqrt (1.0 + b * b) + (above ? b : -b);
    };

    const struct
    {
        HVXFilterMode mode;
        float morph;
        double frequencyFactor;
        bool notch;
    } cases[] = {
        { HVXFilterMode::Phaser2Minus, 0.0f, 1.0, true },
        { HVXFilterMode::Phaser2Plus, 0.0f, 1.0, false },
        { HVXFilterMode::Phaser2Plus, 0.0f, quarterTurn (0.3535534, false), true },
        { HVXFilterMode::Phaser2Plus, 0.0f, quarterTurn (0.3535534, true), true },
        { HVXFilterMode::Phaser2Plus, 1.0f, quarterTurn (1.767767, false), true },
        { HVXFilterMode::Phaser2Plus, 1.0f, quarterTurn (1.767767, true), true },
        { HVXFilterMode::Phaser2Plus, -1.0f, 1.0, false },
    };

    for (const auto& testCase : cases)
    {
        NodeRig rig;
        rig.setProperty ("FilterMode", testCase.mode);
        rig.setProperty ("MorphCurrentMapping", 1); // the phaser's bipolar morph
        rig.setProperty ("NormResonanceCurrentMapping", 1);
        rig.set (Node::cutoffIndex, 1000.0f);
        rig.set (Node::resonanceIndex, 0.0f);
        rig.set (Node::morphIndex, testCase.morph);
        rig.silence (512);

        const double frequency = rig.plain (Node::cutoffIndex) * testCase.frequencyFactor;
        const double level = rig.responseDb (frequency);

        if (testCase.notch)
            EXPECT_LT (level, -25.0) << HVXFilterModes::getName (testCase.mode) << " morph " << testCase.morph << " at " << frequency;
        else
            EXPECT_NEAR (level, 0.0, 0.1) << HVXFilterModes::getName (testCase.mode) << " morph " << testCase.morph << " at " << frequency;
    }
}

//==============================================================================
TEST (HVXVarnelFilterNode, LimiterKeepsLoudInputBelowItsCeiling)
{
    for (int mode : { 1, 2 })
    {
        NodeRig rig;
        rig.setProperty ("FilterMode", HVXFilterMode::Peak);
        rig.set (Node::resonanceIndex, 1.0f);
        rig.set (Node::inputGainIndex, 12.0f);
        rig.set (Node::outputGainIndex, 12.0f);
        rig.setProperty ("OutputLimiterMode", mode);

        std::vector<float> left (48000), right (48000);
        fillNoise (left.data(), (int) left.size(), 1, 4.0f);
        fillNoise (right.data(), (int) right.size(), 2, 4.0f);
        rig.run (left, right);

        float peak = 0.0f;

        for (size_t i = 0; i < left.size(); ++i)
            peak = std::max ({ peak, std::abs (left[i]), std::abs (right[i]) });

        EXPECT_LE (peak, 0.9440609f) << mode;
        EXPECT_GT (peak, 0.9f) << mode;
        EXPECT_LE (rig.node->getLevel (MeterLevelIds::outputAmpLeft), 0.9440609f) << mode;
    }
}

TEST (HVXVarnelFilterNode, InputSendModeDecidesWhetherTheDryCopyKeepsItsLevel)
{
    for (bool sendMode : { true, false })
    {
        NodeRig rig;
        rig.setProperty ("InputSendMode", sendMode);
        rig.set (Node::inputGainIndex, -60.0f);
        rig.set (Node::dryWetIndex, 0.0f);

        std::vector<float> left (8192), right (8192);
        fillNoise (left.data(), (int) left.size(), 3, 0.5f);
        fillNoise (right.data(), (int) right.size(), 4, 0.5f);
        const auto input = left;
        rig.run (left, right);

        // Past the gains' ramps: the dry copy taken before the gain, or silence after it. (The
        // output gain's 0 dB comes through the parameter's mapping a few ulps off 1.)
        for (size_t i = 1024; i < left.size(); ++i)
            ASSERT_NEAR (left[i], sendMode ? input[i] : 0.0f, 1.0e-6f) << sendMode << " " << i;
    }
}

TEST (HVXVarnelFilterNode, MonoLowBandCancelsOutOfPhaseLows)
{
    for (bool mono : { true, false })
    {
        NodeRig rig;
        rig.setProperty ("LowBandBypass", false);
        rig.setProperty ("MonoLowBandActive", mono);
        rig.set (Node::lowCrossoverIndex, 500.0f);

        std::vector<float> left (16384), right (16384);
        fillSine (left.data(), (int) left.size(), rig.sampleRate, 80.0, 0.5f);

        for (size_t i = 0; i < left.size(); ++i)
            right[i] = -left[i];

        rig.run (left, right);

        const int settled = 8192;
        const double leftDb = rmsDb (left.data() + settled, 8192);
        const double rightDb = rmsDb (right.data() + settled, 8192);

        if (mono)
        {
            // The low band is the same in both channels: what is left of it is (L + R) / 2 = 0.
            EXPECT_LT (leftDb, -40.0);
            EXPECT_LT (rightDb, -40.0);
        }
        else
        {
            EXPECT_NEAR (leftDb, gainToDb (0.5 / std::sqrt (2.0)), 0.5);
            EXPECT_NEAR (rightDb, leftDb, 0.01);
        }

        EXPECT_TRUE (rig.node->crossoverActive.load());
    }
}

TEST (HVXVarnelFilterNode, AmpModMultipliesByTwiceTheModulatorAndFadesAtHighCutoffs)
{
    // "Peak" at resonance 0 passes everything, so the output shows the modulation alone.
    for (const auto& [cutoff, modulated] : { std::pair { 440.0f, true }, std::pair { 12000.0f, false } })
    {
        NodeRig rig (44100.0, 256);
        rig.setProperty ("FilterMode", HVXFilterMode::Peak);
        rig.set (Node::cutoffIndex, cutoff);
        rig.set (Node::ampModIndex, 1.0f);
        rig.silence (4096);

        std::vector<float> left (8192, 0.25f), right (8192, 0.25f);
        rig.run (left, right);

        const auto [lowest, highest] = std::minmax_element (left.begin() + 4096, left.end());

        if (modulated)
        {
            // 0.25 x 2 m, with m swinging between 0 and 1 at the cutoff.
            EXPECT_NEAR (*highest, 0.5f, 0.005f);
            EXPECT_NEAR (*lowest, 0.0f, 0.005f);
            EXPECT_NEAR (magnitudeDbAt (left.data() + 4096, 4096, 44100.0, rig.plain (Node::cutoffIndex)), gainToDb (0.25), 0.05);
        }
        else
        {
            // The oscillators are faded to silence: m rests at one half and the input passes.
            EXPECT_NEAR (*highest, 0.25f, 1.0e-5f);
            EXPECT_NEAR (*lowest, 0.25f, 1.0e-5f);
        }

        EXPECT_EQ (left, right);
    }
}

//==============================================================================
TEST (HVXVarnelFilterNode, CutoffFollowsNotesAndTheEnvelope)
{
    {
        NodeRig rig;
        rig.setProperty ("CutoffCurrentMapping", 1);
        rig.set (Node::cutoffIndex, 69.0f);
        rig.silence (64);
        EXPECT_FLOAT_EQ (rig.plain (Node::cutoffIndex), 440.0f);
    }

    // A follower held at 1 by a full-scale input drives the cutoff to an end of its scale.
    for (const auto& [follow, expected] : { std::pair { 1.0f, 20000.0f }, std::pair { -1.0f, 8.17f } })
    {
        NodeRig rig;
        rig.set (Node::cutoffIndex, 1000.0f);
        rig.set (Node::cutoffFollowIndex, follow);

        std::vector<float> left (48000, 1.0f), right (48000, 1.0f);
        rig.run (left, right);
        EXPECT_NEAR (rig.plain (Node::cutoffIndex), expected, expected * 1.0e-3f) << follow;
    }

    // Without a follow amount the cutoff is the parameter's.
    NodeRig rig;
    rig.set (Node::cutoffIndex, 1000.0f);
    std::vector<float> left (4096, 1.0f), right (4096, 1.0f);
    rig.run (left, right);
    EXPECT_FLOAT_EQ (rig.plain (Node::cutoffIndex), rig.parameter (Node::cutoffIndex).getPlainValue());
}

TEST (HVXVarnelFilterNode, MorphFollowDoublesOnTheBipolarMapping)
{
    for (const auto& [bipolar, follow, expected] : { std::tuple { true, -0.5f, -0.8f }, std::tuple { false, -0.5f, 0.0f },
                                                     std::tuple { true, 0.25f, 0.7f } })
    {
        NodeRig rig;
        rig.setProperty ("FilterMode", HVXFilterMode::Phaser4Plus);
        rig.setProperty ("MorphCurrentMapping", bipolar ? 1 : 0);
        rig.set (Node::morphIndex, 0.2f);
        rig.set (Node::morphFollowIndex, follow);

        std::vector<float> left (48000, 1.0f), right (48000, 1.0f);
        rig.run (left, right);
        EXPECT_NEAR (rig.plain (Node::morphIndex), expected, 1.0e-3f) << bipolar << " " << follow;
    }
}

// Damaged settings from a state or a file: an unknown type plays as the default type, and a
// follower time that is no number plays as the default time.
TEST (HVXVarnelFilterNode, DamagedSettingsPlayAsTheirDefaults)
{
    const auto render = [] (const juce::var& mode, const juce::var& attack) {
        NodeRig rig;
        rig.setProperty ("FilterMode", mode);
        rig.setProperty ("FollowAttack", attack);
        rig.set (Node::cutoffFollowIndex, 1.0f);
        rig.set (Node::resonanceIndex, 0.8f);

        std::vector<float> left (24000), right (24000);
        fillNoise (left.data(), (int) left.size(), 5, 0.8f);
        fillNoise (right.data(), (int) right.size(), 6, 0.8f);
        rig.run (left, right);
        return left;
    };

    const auto reference = render (18, 0.005);

    for (const auto& [mode, attack] : { std::pair<juce::var, juce::var> { 77, 0.005 }, std::pair<juce::var, juce::var> { -3, 0.005 },
                                        std::pair<juce::var, juce::var> { std::numeric_limits<double>::quiet_NaN(), 0.005 },
                                        std::pair<juce::var, juce::var> { 18, std::numeric_limits<double>::quiet_NaN() },
                                        std::pair<juce::var, juce::var> { 18, "nan" } })
    {
        const auto output = render (mode, attack);
        EXPECT_EQ (output, reference) << mode.toString() << " " << attack.toString();
    }

    // Out-of-range times are held at the ends of their controls' ranges.
    EXPECT_EQ (Node::sanitisedFollowerTime (-1.0f, 0.0001f, 0.5f, 0.005f), 0.0001f);
    EXPECT_EQ (Node::sanitisedFollowerTime (9.0f, 0.001f, 1.0f, 0.25f), 1.0f);
    EXPECT_EQ (Node::sanitisedFollowerTime (std::numeric_limits<float>::infinity(), 0.001f, 1.0f, 0.25f), 0.25f);
}

//==============================================================================
TEST (HVXVarnelFilterNode, EveryTypeRunsWithoutAllocatingAndStaysFiniteAtExtremes)
{
    NodeRig rig (48000.0, 256);
    rig.setProperty ("LowBandBypass", false);
    rig.setProperty ("MonoLowBandActive", true);
    rig.setProperty ("OutputLimiterMode", 2);
    rig.set (Node::ampModIndex, 0.7f);
    rig.set (Node::cutoffFollowIndex, 1.0f);
    rig.set (Node::morphFollowIndex, -2.0f);
    rig.set (Node::inputGainIndex, 12.0f);

    struct Setting
    {
        float cutoff, resonance, spread, morph;
    };
    const Setting settings[] = {
        { 20.0f, 1.0f, 1.0f, 1.0f },
        { 20000.0f, 1.0f, -1.0f, 0.0f },
        { 1000.0f, 0.0f, 0.0f, 0.5f },
        { 60.0f, 1.0f, -1.0f, 1.0f },
    };

    std::vector<float> left (256), right (256);
    juce::MidiBuffer midi;
    juce::ScopedNoDenormals noDenormals;

    for (int mode = 0; mode < HVXFilterModes::numModes; ++mode)
    {
        rig.setProperty ("FilterMode", mode);
        size_t allocations = 0;
        bool finite = true;

        // A first block takes the type; the steady state after it must not allocate.
        rig.silence (256);

        {
            ScopedAllocationCounter counter;

            for (int block = 0; block < 80; ++block)
            {
                const auto& s = settings[(size_t) (block / 20)];
                auto set = [&rig] (int index, float value) {
                    auto& p = rig.parameter (index);
                    p.setValue (p.getCurrentMapping().convertTo0to1 (value));
                };

                set (Node::cutoffIndex, s.cutoff);
                set (Node::resonanceIndex, s.resonance);
                set (Node::spreadIndex, s.spread);
                set (Node::morphIndex, s.morph);

                for (size_t i = 0; i < left.size(); ++i)
                {
                    left[i] = 2.0f * (float) std::sin (0.37 * (double) (block * 256 + (int) i)) + ((block / 5) % 2 == 0 ? 1.0f : -1.0f);
                    right[i] = -left[i];
                }

                float* channels[] = { left.data(), right.data() };
                juce::AudioBuffer<float> buffer (channels, 2, 256);
                rig.node->processBlock (buffer, midi);

                for (size_t i = 0; i < left.size(); ++i)
                    finite = finite && std::isfinite (left[i]) && std::isfinite (right[i]);
            }

            allocations = counter.getCount();
        }

        EXPECT_EQ (allocations, 0u) << HVXFilterModes::getName (HVXFilterMode (mode));
        EXPECT_TRUE (finite) << HVXFilterModes::getName (HVXFilterMode (mode));
    }
}

TEST (HVXVarnelFilterNode, AZeroLengthBlockReadsSilentMetersAndChangesNothing)
{
    NodeRig rig;
    std::vector<float> left (512, 0.5f), right (512, 0.5f);
    rig.run (left, right);
    ASSERT_GT (rig.node->getLevel (MeterLevelIds::inputAmpLeft), 0.0f);

    std::vector<float> none;
    rig.run (none, none);
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    rig.node->processBlock (empty, midi);

    for (const auto& name : { MeterLevelIds::inputAmpLeft, MeterLevelIds::inputAmpRight,
                              MeterLevelIds::outputAmpLeft, MeterLevelIds::outputAmpRight })
        EXPECT_EQ (rig.node->getLevel (name), 0.0f) << name;
}

//==============================================================================
namespace
{
double rmsOf (const float* samples, int numSamples)
{
    double sum = 0.0;

    for (int i = 0; i < numSamples; ++i)
        sum += (double) samples[i] * samples[i];

    return std::sqrt (sum / juce::jmax (1, numSamples));
}

// A block's output when it cannot run: the fade from the node's last output to silence (2 ms),
// then silence; never the input.
void expectFadeToSilence (const std::vector<float>& out, float lastOutput, int fadeLength)
{
    for (int i = 0; i < (int) out.size(); ++i)
    {
        const float expected = i < fadeLength ? lastOutput * (float) (fadeLength - i - 1) / (float) fadeLength : 0.0f;
        ASSERT_NEAR (out[(size_t) i], expected, 1.0e-6f) << i;
    }
}
} // namespace

TEST (HVXVarnelFilterNode, AReleasedNodeFadesToSilenceWithoutPreparingItselfAndKeepsDisplayCopiesAlive)
{
    NodeRig rig;
    rig.silence (512);
    const auto heldFilter = rig.node->getFilterForDisplay();
    ASSERT_NE (heldFilter, nullptr);

    // A steady output to fade from: a constant through the default type's low-pass.
    std::vector<float> left (4096, 0.1f), right (4096, 0.1f);
    rig.run (left, right);
    const float lastOutput = left.back();
    ASSERT_GT (lastOutput, 0.05f);

    rig.node->releaseResources();
    EXPECT_FALSE (rig.node->isNodePrepared());
    EXPECT_EQ (rig.node->getFilterForDisplay(), nullptr);
    EXPECT_EQ (rig.node->getInputAnalyzer(), nullptr);

    // The display's reference still reads the released filter.
    HVXVarnelFilter copy;
    copy.copyFrom (*heldFilter);
    EXPECT_EQ (HVXFilterModes::toStored (copy.getMode()), 18);

    // Preparing allocates: the block neither prepares the node nor asks the graph to, and it does
    // not let the input through either.
    const auto fallbacksBefore = rig.node->getNumFallbackBlocks();
    left.assign (512, 0.3f);
    right.assign (512, 0.3f);
    rig.run (left, right);
    EXPECT_EQ (rig.processor.graphManager.prepareCalls, 0);
    EXPECT_FALSE (rig.node->isNodePrepared());
    EXPECT_EQ (rig.node->getNumFallbackBlocks(), fallbacksBefore + 1);
    expectFadeToSilence (left, lastOutput, 96);

    // The message thread's prepare brings the node back with new display objects; its first block
    // fades in from the silence.
    rig.node->prepareToPlay (rig.sampleRate, rig.maxBlock);
    EXPECT_TRUE (rig.node->isNodePrepared());
    EXPECT_NE (rig.node->getFilterForDisplay(), heldFilter);
    EXPECT_NE (rig.node->getOutputAnalyzer(), nullptr);

    left.assign (512, 0.3f);
    right.assign (512, 0.3f);
    rig.run (left, right);
    EXPECT_EQ (left[0], 0.0f);
    EXPECT_GT (std::abs (left[511]), 0.0f);
}

// A block that finds the node being suspended on another thread does not wait for it and does
// not let its input through: it fades from the last output to silence, as a suspended node's
// block does. A mapping switch takes no lock at all (see the next test).
TEST (HVXVarnelFilterNode, ABlockDuringASuspensionFadesToSilenceAndASuspendedNodeStaysSilent)
{
    NodeRig rig;
    std::vector<float> left (4096, 0.1f), right (4096, 0.1f);
    rig.run (left, right);
    const float lastOutput = left.back();
    ASSERT_GT (lastOutput, 0.05f);
    const std::vector<float> input (64, 0.3f);

    {
        const HVXRenderLock::ScopedLockType held (rig.node->getRenderLock());
        left = input;
        right = input;
        std::thread ([&] { rig.run (left, right, 64); }).join();
        expectFadeToSilence (left, lastOutput, 96);
    }

    // Once the suspension returns no block of the node runs: a block that still gets through
    // (the graph checked before it was suspended) goes on with the fade and ends silent.
    rig.node->setProcessingSuspended (true);
    EXPECT_TRUE (rig.node->isSuspended());
    std::vector<float> out;

    for (int block = 0; block < 2; ++block)
    {
        left = input;
        right = input;
        rig.run (left, right, 64);
        out.insert (out.end(), left.begin(), left.end());
    }

    for (size_t i = 32; i < out.size(); ++i)
        ASSERT_EQ (out[i], 0.0f) << i;

    rig.node->setProcessingSuspended (false);
    EXPECT_FALSE (rig.node->isSuspended());
}

// Pressing Tune switches the cutoff's mapping on the message thread while blocks run. A block that
// lands inside the switch is processed in full with the cutoff it had (the measured fault let
// the whole block through unfiltered); the next block takes the switched pair and keeps the same
// frequency, so a 5 kHz sine through "LP 12" at 100 Hz stays attenuated throughout.
TEST (HVXVarnelFilterNode, ABlockInsideAMappingSwitchIsProcessedWithTheCutoffItHad)
{
    NodeRig rig (48000.0, 512);
    rig.setProperty ("FilterMode", HVXFilterMode::LowPass12);
    auto& cutoff = rig.parameter (Node::cutoffIndex);
    cutoff.setConvertValueOnMappingChange (true);
    cutoff.setCurrentMappingSkipModel (0);
    rig.set (Node::cutoffIndex, 100.0f);

    std::vector<float> left (8192), right;
    fillSine (left.data(), (int) left.size(), rig.sampleRate, 5000.0, 0.5f);
    right = left;
    rig.run (left, right);
    const auto settledRms = rmsOf (left.data() + 4096, 4096);
    ASSERT_LT (settledRms, 0.01);

    int blocksInside = 0;
    std::vector<float> insideLeft (512), insideRight (512);
    cutoff.setValueCallback ([&] (float) {
        // A block on the audio thread at the worst moment: the mapping already switched, the value
        // and the ramp not yet.
        fillSine (insideLeft.data(), 512, rig.sampleRate, 5000.0, 0.5f);
        insideRight = insideLeft;
        std::thread ([&] { rig.run (insideLeft, insideRight, 512); }).join();
        ++blocksInside;
    });

    for (const auto mapping : { 1, 0, 1 })
    {
        SCOPED_TRACE (mapping);
        blocksInside = 0;
        rig.setProperty ("CutoffCurrentMapping", mapping);
        ASSERT_EQ (blocksInside, 1);
        // The sine's own level is 0.35: let through unfiltered it would measure that.
        EXPECT_LT (rmsOf (insideLeft.data(), 512), 0.01);
        EXPECT_NEAR (rig.plain (Node::cutoffIndex), 100.0f, 3.0f) << "the block's cutoff in Hz";

        fillSine (left.data(), 2048, rig.sampleRate, 5000.0, 0.5f);
        right = left;
        rig.run (left, right);
        EXPECT_LT (rmsOf (left.data(), 2048), 0.01);
        EXPECT_EQ (rig.node->plainValues.getMappingIndex (Node::cutoffIndex), mapping);
        // Note 43 is 98 Hz: the switch keeps the frequency to within the note's snap.
        EXPECT_NEAR (rig.plain (Node::cutoffIndex), 100.0f, 3.0f);
    }

    cutoff.setValueCallback (nullptr);
    EXPECT_EQ (rig.node->getNumFallbackBlocks(), 0u);
}

TEST (HVXVarnelFilterNode, PlayPositionSetsTheModulatorPhase)
{
    NodeRig rig (44100.0, 512);
    ScriptedPlayHead playHead;
    playHead.setPlaying (true, 150);
    rig.node->setPlayHead (&playHead);
    auto& modulator = rig.node->getChannelStrip().getAmpModulator();

    for (auto* oscillator : { &modulator.leftOscillator, &modulator.rightOscillator })
        oscillator->frequency = 441.0f;

    // 150 samples into a period of 100 samples is half a cycle.
    rig.node->syncToPlayPosition();
    EXPECT_FLOAT_EQ (modulator.leftOscillator.phase, 0.5f);
    EXPECT_FLOAT_EQ (modulator.rightOscillator.phase, 0.5f);

    modulator.leftOscillator.phase = 0.1f;
    rig.node->resyncToPlayPosition (true);
    EXPECT_EQ (modulator.leftOscillator.phase, 0.1f);
    rig.node->resyncToPlayPosition (false);
    EXPECT_FLOAT_EQ (modulator.leftOscillator.phase, 0.5f);

    rig.node->setPlayHead (nullptr);
}

TEST (HVXVarnelFilterNode, RestoredStateDerivesTheResonanceMappingFromTheType)
{
    for (const auto& [mode, mapping] : { std::pair { 40, 1 }, std::pair { 10, 0 }, std::pair { 58, 1 }, std::pair { 37, 0 } })
    {
        NodeRig rig;
        auto& state = rig.node->getNodeState();
        state.removeProperty ("NormResonanceCurrentMapping", nullptr);
        state.setProperty ("FilterMode", mode, nullptr);
        state.setProperty ("MorphCurrentMapping", 1, nullptr);

        rig.node->afterStateLoaded (false);
        EXPECT_EQ ((int) state["NormResonanceCurrentMapping"], mapping) << mode;
        EXPECT_EQ (rig.parameter (Node::resonanceIndex).getCurrentMappingIndex(), mapping) << mode;
        EXPECT_EQ (rig.parameter (Node::morphIndex).getCurrentMappingIndex(), 1) << mode;
    }
}

// A change of filter group switches Morph and Resonance with their values at once, with no block
// needed. A block on the audio thread in the middle of the switch keeps the pair it had; it never
// plays the position the switch would have kept (a resonance of 0.25 read as -0.5 under the
// bipolar mapping, a morph of 0.6 read as 0.2).
TEST (HVXVarnelFilterNode, AGroupSwitchLandsOnItsValuesAtOnceAndABlockInsideItKeepsThePairItHad)
{
    NodeRig rig;
    auto& resonance = rig.parameter (Node::resonanceIndex);
    auto& morph = rig.parameter (Node::morphIndex);
    rig.set (Node::resonanceIndex, 0.25f);
    rig.set (Node::morphIndex, 0.6f);
    rig.silence (512);
    const auto blocksBefore = rig.node->getNumBlocksProcessed();
    const std::pair resonanceBefore { rig.plain (Node::resonanceIndex), 0 };
    const std::pair morphBefore { rig.plain (Node::morphIndex), 0 };
    ASSERT_NEAR (resonanceBefore.first, 0.25f, 1.0e-6f);
    ASSERT_NEAR (morphBefore.first, 0.6f, 1.0e-6f);

    std::vector<std::pair<float, int>> resonanceReadInside, morphReadInside;
    const auto blockInside = [&] {
        std::thread ([&] { rig.silence (64); }).join();
        resonanceReadInside.emplace_back (rig.plain (Node::resonanceIndex), rig.node->plainValues.getMappingIndex (Node::resonanceIndex));
        morphReadInside.emplace_back (rig.plain (Node::morphIndex), rig.node->plainValues.getMappingIndex (Node::morphIndex));
    };
    resonance.setValueCallback ([&] (float) { blockInside(); });
    morph.setValueCallback ([&] (float) { blockInside(); });

    rig.node->switchMappingsForFilterGroup (1, 1);
    resonance.setValueCallback (nullptr);
    morph.setValueCallback (nullptr);

    EXPECT_EQ (resonance.getCurrentMappingIndex(), 1);
    EXPECT_EQ (morph.getCurrentMappingIndex(), 1);
    EXPECT_EQ ((int) rig.node->getNodeState()["NormResonanceCurrentMapping"], 1);
    EXPECT_EQ ((int) rig.node->getNodeState()["MorphCurrentMapping"], 1);
    EXPECT_NEAR (resonance.getPlainValue(), 0.25f, 1.0e-6f);
    EXPECT_EQ (morph.getPlainValue(), 0.0f);

    // Each value changed once, inside its switch, where the block kept the pair it had.
    ASSERT_EQ (rig.node->getNumBlocksProcessed() - blocksBefore, 2u);
    ASSERT_EQ (resonanceReadInside.size(), 2u);
    EXPECT_EQ (resonanceReadInside[0], resonanceBefore) << "the block inside the morph's switch";
    EXPECT_EQ (morphReadInside[0], morphBefore) << "the block inside the morph's switch";
    EXPECT_EQ (resonanceReadInside[1], resonanceBefore) << "the block inside the resonance's switch";

    // The next block takes the switched pairs; a switch back makes a negative resonance positive.
    rig.silence (64);
    EXPECT_NEAR (rig.plain (Node::resonanceIndex), 0.25f, 1.0e-6f);
    EXPECT_EQ (rig.node->plainValues.getMappingIndex (Node::resonanceIndex), 1);
    EXPECT_EQ (rig.node->plainValues.getMappingIndex (Node::morphIndex), 1);

    resonance.setPlainValueNotifyingHost (-0.4f);
    rig.node->switchMappingsForFilterGroup (0, 0);
    EXPECT_NEAR (resonance.getPlainValue(), 0.4f, 1.0e-6f);
    EXPECT_EQ (resonance.getCurrentMappingIndex(), 0);

    // A parameter already in the mapping asked for keeps its value.
    morph.setPlainValueNotifyingHost (0.3f);
    rig.node->switchMappingsForFilterGroup (0, 1);
    EXPECT_NEAR (morph.getPlainValue(), 0.3f, 1.0e-6f);
    EXPECT_NEAR (resonance.getPlainValue(), 0.4f, 1.0e-6f);
    EXPECT_EQ (rig.node->getNumFallbackBlocks(), 0u);
}

TEST (HVXVarnelFilterNode, DisplaySnapshotFollowsTheBlock)
{
    NodeRig rig;
    Node::DisplaySnapshot snapshot;
    EXPECT_FALSE (rig.node->readDisplaySnapshot (snapshot));

    rig.setProperty ("FilterMode", HVXFilterMode::LowPass48);
    rig.setProperty ("LowBandBypass", false);
    rig.set (Node::cutoffIndex, 1000.0f);
    rig.set (Node::lowCrossoverIndex, 200.0f);
    rig.set (Node::dryWetIndex, 0.5f);
    rig.silence (2048);

    ASSERT_TRUE (rig.node->readDisplaySnapshot (snapshot));
    EXPECT_EQ (snapshot.mode, HVXFilterMode::LowPass48);
    EXPECT_EQ (snapshot.engine, HVXFilterEngine::Cascade);
    EXPECT_EQ (snapshot.numActiveSections, 4);
    EXPECT_NEAR (snapshot.sectionQ[3], 2.5629, 1.0e-3);
    EXPECT_FLOAT_EQ (snapshot.cutoff, rig.plain (Node::cutoffIndex));
    EXPECT_TRUE (snapshot.crossoverActive);
    EXPECT_FLOAT_EQ (snapshot.crossoverFrequency, rig.plain (Node::lowCrossoverIndex));
    EXPECT_FLOAT_EQ (snapshot.lastWet, 0.5f);
    EXPECT_TRUE (rig.node->crossoverChanged.exchange (false));
}

// While AmpMod rests at 0 the node skips the modulation but must keep the oscillators exactly
// where running them would have put them.
TEST (HVXVarnelFilterNode, RestingAmpModKeepsTheOscillatorsInStep)
{
    NodeRig rig (44100.0, 512);
    rig.set (Node::cutoffIndex, 440.0f);
    rig.silence (512 * 10);

    HVXAmpModulator reference;
    HVXGain referenceLevel;
    reference.prepare (44100.0f, 512.0f);
    referenceLevel.setRange (-90.0f, 12.0f, -78.0f);
    referenceLevel.prepare (44100.0f, 512.0f);
    const float cutoff = rig.plain (Node::cutoffIndex);

    for (int i = 0; i < 512 * 10; ++i)
    {
        if (i % 512 == 0)
        {
            reference.setFrequencies (cutoff, cutoff);
            reference.setPhaseOffsets (0.0f, 0.0f);
            referenceLevel.setGainDecibels (0.0f);
        }

        reference.tick();
        referenceLevel.processSample (reference.leftOutput, reference.rightOutput);
    }

    const auto& modulator = rig.node->getChannelStrip().getAmpModulator();
    EXPECT_EQ (modulator.leftOscillator.phase, reference.leftOscillator.phase);
    EXPECT_EQ (modulator.rightOscillator.phase, reference.rightOscillator.phase);
    EXPECT_EQ (modulator.leftOscillator.frequency, reference.leftOscillator.frequency);
    EXPECT_EQ (modulator.leftOscillator.phaseOffset, reference.leftOscillator.phaseOffset);

    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ (modulator.getValues()[k].getCurrentValue(), reference.getValues()[k].getCurrentValue()) << k;

    EXPECT_EQ (rig.node->getChannelStrip().getAmpModLevelGain().getValues()[0].getCurrentValue(), referenceLevel.getValues()[0].getCurrentValue());
}

TEST (HVXVarnelFilterNode, ABlockLongerThanPreparedRunsAsPreparedBlocks)
{
    NodeRig whole (48000.0, 256), pieces (48000.0, 256);

    for (auto* rig : { &whole, &pieces })
    {
        rig->setProperty ("FilterMode", HVXFilterMode::LowPassAura);
        rig->set (Node::resonanceIndex, 0.7f);
        rig->set (Node::ampModIndex, 0.5f);
    }

    std::vector<float> left (1000), right (1000);
    fillNoise (left.data(), 1000, 7, 0.5f);
    fillNoise (right.data(), 1000, 8, 0.5f);
    auto pieceLeft = left, pieceRight = right;

    whole.run (left, right, 1000);
    pieces.run (pieceLeft, pieceRight, 256);
    EXPECT_EQ (left, pieceLeft);
    EXPECT_EQ (right, pieceRight);
}
