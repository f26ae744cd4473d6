#pragma once

#include "dsp/HVXAmpModulator.h"
#include "dsp/HVXBlockEnvelopeFollower.h"
#include "dsp/HVXDryWet.h"
#include "dsp/HVXGain.h"
#include "dsp/HVXMultiBandBank.h"
#include "dsp/HVXSoftClipLimiter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

// The filter node's audio chain around the filter engine, in the order a block runs it: the input
// gain and the dry copy; the low band split off (the engine filters the high band only), the
// envelope follower moving cutoff and morph, and the amplitude modulator on the signal entering the
// engine; then, after the engine, the bands summed again, the dry/wet mix, the output gain, the
// limiter and the recovery from an output that is not finite.
//
// It knows no parameters, state or graph: the node reads those and hands each block's values and
// settings in, so the chain can be run and checked on its own.
//
// Threads: prepare and release run where the node's do, never during a block. The block steps run
// on the audio thread and neither allocate nor lock. The crossover bank is shared with the response
// display; only prepare, release and the display's getter take the lock that guards the pointer.
class HVXChannelStrip
{
public:
    // The node's settings as one block reads them.
    static constexpr float defaultFollowAttackSeconds = 0.005f;

    struct Settings
    {
        // The dry copy is taken before the input gain instead of after it.
        bool inputSendMode = false;
        bool lowBandActive = false;
        // The low band is summed to mono before the bands are added again.
        bool monoLowBand = false;
        // The block's morph value was read under the bipolar mapping: the follower moves it over
        // -1 ... 1 at twice the follow amount.
        bool morphBipolar = false;
        // Follower times in seconds, already within their controls' ranges.
        float followAttack = defaultFollowAttackSeconds;
        float followRelease = 0.25f;
        // 0 off; 1 and 2 the limiter's modes.
        int limiterMode = 0;
    };

    // One block's control values. The steps before the engine move the cutoff, the morph and the
    // morph follow amount, and say where the engine runs: the block itself or its high band.
    struct BlockValues
    {
        float inputGainDecibels = 0.0f;
        float outputGainDecibels = 0.0f;
        float dryWet = 1.0f;
        float ampMod = 0.0f;
        float crossoverFrequency = 0.0f;
        float cutoff = 0.0f; // in Hz
        float morph = 0.0f;
        float cutoffFollow = 0.0f;
        float morphFollow = 0.0f;
        float* wetLeft = nullptr;
        float* wetRight = nullptr;
    };

    HVXChannelStrip();
    ~HVXChannelStrip();

    // Prepares every block for the rate and the largest block, with a fresh crossover bank and
    // follower (which allocates).
    void prepare (double sampleRate, int maximumBlockSize);

    // Lets the crossover bank and the follower go; a display copy keeps the bank alive.
    void release();

    //==============================================================================
    // The block's steps, on channels 0 and 1 of `buffer`, each on the audio thread.

    // Takes the block's gains, mix and AmpMod amount, then applies the input gain and keeps the
    // dry copy (before or after the gain, as the send mode says).
    void startBlock (juce::AudioBuffer<float>& buffer, int numSamples, const Settings& settings,
                     const BlockValues& values) noexcept;

    // Splits the low band off, lets the follower move cutoff and morph, and modulates the signal
    // entering the engine; `values` then says where the engine runs and at which cutoff and morph.
    void processBeforeFilter (juce::AudioBuffer<float>& buffer, int numSamples, const Settings& settings,
                              BlockValues& values) noexcept;

    // Adds the bands again, mixes the dry copy in, applies the output gain and the limiter. Answers
    // true when the output was not finite: the block then went out as silence with the strip's
    // memories cleared, and the caller clears the engine's.
    bool processAfterFilter (juce::AudioBuffer<float>& buffer, int numSamples, const Settings& settings,
                             const BlockValues& values) noexcept;

    //==============================================================================
    // The modulator's oscillators take the phase a play position of `positionInSamples` gives them.
    void syncModulatorToPosition (double positionInSamples) noexcept;

    // Points `bank`'s one crossover at `frequency` through `frequencies`, which has room for it.
    static void setUpCrossovers (HVXMultiBandBank& bank, juce::Array<float>& frequencies, float frequency) noexcept;

    // Message thread: the crossover bank for a display copy, or null while the strip is released.
    // The audio thread may be running it: only its display-safe operations may be used.
    std::shared_ptr<const HVXMultiBandBank> getCrossoverBankForDisplay() const;

    // The wet amount the dry/wet mix last reached.
    float getLastWet() const noexcept { return dryWet.lastWet; }

    // The modulator and its level, which the node's transport steps and its tests look at.
    HVXAmpModulator& getAmpModulator() noexcept { return ampModulator; }
    const HVXAmpModulator& getAmpModulator() const noexcept { return ampModulator; }
    const HVXGain& getAmpModLevelGain() const noexcept { return ampModLevelGain; }

private:
    // The AmpMod amount's ramp: a straight line over 10 ms.
    struct LinearRamp
    {
        float value = 0.0f;
        float target = 0.0f;
        float step = 0.0f;
        int countdown = 0;
        int length = 0;

        void reset (int newLength) noexcept;
        void setTarget (float newTarget) noexcept;
        float getNextValue() noexcept;
        bool isRunning() const noexcept { return countdown > 0; }
    };

    void applyInputGainAndDryCopy (juce::AudioBuffer<float>& buffer, int numSamples, bool sendMode) noexcept;
    void splitLowBand (juce::AudioBuffer<float>& buffer, int numSamples, const Settings& settings,
                       BlockValues& values) noexcept;
    void followEnvelope (const juce::AudioBuffer<float>& buffer, const Settings& settings, BlockValues& values) noexcept;
    void modulateAmplitude (int numSamples, const BlockValues& values) noexcept;
    void advanceModulator (int numSamples) noexcept;
    void recombineLowBand (const Settings& settings) noexcept;
    void applyLimiter (juce::AudioBuffer<float>& buffer, int numSamples, int mode) noexcept;
    bool recoverFromNonFiniteOutput (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    HVXDryWet dryWet;
    HVXGain inputGain;
    HVXGain outputGain;
    HVXSoftClipLimiter limiter;
    HVXAmpModulator ampModulator;
    HVXGain ampModLevelGain;
    LinearRamp ampModRamp;

    // Made afresh by every prepare; only prepare and release replace them, under displayLock. The
    // audio thread reads the pointers without it (no block runs during a prepare or a release).
    std::shared_ptr<HVXMultiBandBank> crossoverBank;
    std::unique_ptr<HVXBlockEnvelopeFollower> follower;
    mutable juce::SpinLock displayLock;

    // The modulator's amounts and left and right modulation of one block, sized by prepare.
    juce::AudioBuffer<float> modulationScratch;
    juce::Array<float> crossoverFrequencies;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXChannelStrip)
};
