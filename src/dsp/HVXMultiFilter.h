#pragma once

#include "dsp/HVXDSPBase.h"
#include "dsp/HVXFilterConstants.h"
#include "dsp/HVXIIRFilter.h"
#include "dsp/HVXLanes.h"
#include "dsp/HVXSeqLock.h"

#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

// A stereo biquad section: two channels that share a response type, a Q and a gain, but may sit
// at different cutoff frequencies (stereo spread). With Cascade 0 each channel runs one biquad;
// with Cascade 1 two identical biquads in series (24 dB per octave from one second-order design).
//
// Cutoff (multiplicative), Q, linear gain and spread (linear) are smoothed. While any of them
// ramps, the coefficients are designed again for every sample; otherwise no design work is done.
//
// The response display works on snapshots taken with copyFrom from the message thread while the
// audio thread runs the section: every processed block and every explicit coefficient update
// publishes the records and states through a sequence lock, so the snapshot never races with the
// audio thread and the audio thread never waits.
template <int Cascade, typename FilterDesign = HVXIIRFilter>
class HVXMultiFilter : public HVXDSPBase<4>
{
public:
    static_assert (Cascade == 0 || Cascade == 1, "a section runs one or two biquads per channel");

    using Coefficients = typename FilterDesign::Coefficients;
    using Stage = typename FilterDesign::Stage;

    enum ValueIndex { cutoff = 0, q = 1, gain = 2, spread = 3 };

    static constexpr int numRunningStages = Cascade == 0 ? 2 : 4;
    static constexpr float defaultCutoff = 22000.0f;
    static constexpr float defaultQ = HVXFilterConstants::butterworthQ;
    static constexpr int publishInterval = 32;

    HVXMultiFilter() noexcept;
    ~HVXMultiFilter() override = default;

    // Display copies are made with copyFrom, which is safe against a section in use on another thread.
    HVXMultiFilter (const HVXMultiFilter&) = delete;
    HVXMultiFilter& operator= (const HVXMultiFilter&) = delete;

    // The base's part, then clean states, LowPass2 at 22000 Hz, Q 0.70710677, gain 1, spread 0 with
    // no ramp, and a coefficient update before the next sample.
    void prepare (float newSampleRate, float newBlockSize) override;

    // Sets the type and cutoff (clamped to 1 Hz .. half the sample rate) and returns Q, gain and
    // spread to 0.70710677, 1 and 0, each by the setter convention of the base.
    void setTypeAndFrequency (int type, float frequency) noexcept;

    // Sets all parameters. The gain is in dB; -100 dB and below is silence for the gain-dependent
    // types. With `immediate` (or with smoothing disabled) the values are taken at once.
    void setParameters (int type, float frequency, float newQ, float newSpread, float gainDb, bool immediate) noexcept;

    // Advances the four ramps one step and designs both channels' coefficients from them.
    void updateCoefficients() noexcept;

    // Every running stage takes the order of its record as its own and clears its states.
    void resetStates() noexcept;

    // Filters a block in place, updating the coefficients before each sample while needed.
    void processBlock (float* left, float* right, int numSamples) noexcept;

    // The per-sample steps of processBlock, for engines that work frame by frame. While a ramp
    // runs, a section driven this way publishes its coefficients for copyFrom every
    // publishInterval samples and when the ramp ends, rather than at every sample.
    void processSamplePair (float& left, float& right) noexcept
    {
        if (needsUpdate || ! hasProcessed)
        {
            hasProcessed = true;
            designFromRamps();
            publishWhileRamping();
        }

        processWithStages (left, right);
    }

    // processSamplePair for a section set up like `twin` (an engine's matching sections, such as the
    // loop filters of two combs), run after it in the same frame. When a design falls due and its
    // inputs (the four stepped values, the type, the rates) are bit for bit those of the twin's last
    // design, the twin's coefficient records are taken instead: the design would give the same numbers.
    void processSamplePairLike (const HVXMultiFilter& twin, float& left, float& right) noexcept
    {
        if (needsUpdate || ! hasProcessed)
        {
            hasProcessed = true;
            designFromRampsLike (twin);
            publishWhileRamping();
        }

        processWithStages (left, right);
    }

    // The coefficients of a run of frames that a section designs ahead (designAhead) and then
    // processes frame by frame (processRunFrame): what an engine that runs several sections frame
    // by frame uses to design each section's ramping frames side by side.
    struct DesignRun
    {
        static constexpr int maxLength = FilterDesign::CoefficientRun::maxLength;

        typename FilterDesign::CoefficientRun left, right;
        int numDesigned = 0;      // frames 0 .. numDesigned - 1 take these; the rest the records
        bool rightIsLeft = false; // both channels at one frequency in every designed frame

        // The stepped values each frame was designed from, for a section that may take the run.
        float cutoffs[maxLength], qs[maxLength], gains[maxLength], spreads[maxLength];
    };

    // Steps the ramps for the frames of a run of `numFrames` (at most DesignRun::maxLength) that
    // processSamplePair would design, designs them side by side into `run` and leaves the section
    // (values, records, stages' orders, flags) as those processSamplePair calls would. Answers the
    // number of designed frames, 0 when nothing ramps or waits for a design.
    int designAhead (DesignRun& run, int numFrames) noexcept
    {
        const auto numDesigned = stepAhead (run, numFrames);

        if (numDesigned > 0)
            designStepped (run);

        return numDesigned;
    }

    // designAhead in two steps, for an engine that looks for a section it can take a run from in
    // between: stepAhead steps the values into the run's inputs (and answers the number of frames
    // that design); then either takeRunOf or designStepped finishes the run.
    int stepAhead (DesignRun& run, int numFrames) noexcept;
    void designStepped (DesignRun& run) noexcept;

    // Whether `twinRun`, designed by `twin`, holds the designs `run` asks for: the same frames from
    // bit for bit the same stepped values, with the same type and rates (the designs would then
    // give the same numbers). If so, this section takes the twin's records and finishes like a design.
    bool takeRunOf (const HVXMultiFilter& twin, const DesignRun& twinRun, const DesignRun& run) noexcept;

    // designAhead, but as processSamplePairLike: takes the twin's run where it can. Answers the run
    // to process this section with: `ownRun` or `twinRun`.
    const DesignRun& designAheadLike (DesignRun& ownRun, const HVXMultiFilter& twin, const DesignRun& twinRun,
                                      int numFrames) noexcept
    {
        if (stepAhead (ownRun, numFrames) > 0)
        {
            if (takeRunOf (twin, twinRun, ownRun))
                return twinRun;

            designStepped (ownRun);
        }

        return ownRun;
    }

    // Frame `frame` of a run through the stages, with the run's design for it while the run has
    // one and the records after that. Together with designAhead, exactly what processSamplePair
    // does frame by frame, apart from when the display snapshot is published (after the run).
    forcedinline void processRunFrame (const DesignRun& run, int frame, float& left, float& right) noexcept
    {
        if (frame < run.numDesigned)
        {
            const auto& l = run.left;
            const auto& r = run.rightIsLeft ? run.left : run.right;
            left = (float) step (stages[0], l.b0[frame], l.b1[frame], l.b2[frame], l.a1[frame], l.a2[frame], (double) left);
            right = (float) step (stages[1], r.b0[frame], r.b1[frame], r.b2[frame], r.a1[frame], r.a2[frame], (double) right);

            if constexpr (Cascade == 1)
            {
                left = (float) step (stages[2], l.b0[frame], l.b1[frame], l.b2[frame], l.a1[frame], l.a2[frame], (double) left);
                right = (float) step (stages[3], r.b0[frame], r.b1[frame], r.b2[frame], r.a1[frame], r.a2[frame], (double) right);
            }
        }
        else
        {
            processWithStages (left, right);
        }
    }

    // Frames `first` .. first + numFrames - 1 of a run through the stages, frame by frame as
    // processRunFrame takes them, the samples of the n-th at left[n * stride] and right[n * stride].
    void processRunFrames (const DesignRun& run, int first, float* left, float* right, std::ptrdiff_t stride,
                           int numFrames) noexcept;

    // One section's part in a loop over the frames of a run that an engine writes itself: the
    // section's states in locals for the loop (so that they stay in registers), each frame filtered
    // (filter) as processRunFrame filters it, the states handed back by finish.
    struct RunCursor;

    // processRunFrames (from frame 0) for two sections in series on the same samples: `b` filters
    // what `a` gave, one frame behind it, so that the two recursions are in flight together. Each
    // section still takes every frame in order from the input it has when they run one after the other.
    static void processRunFramesInSeries (HVXMultiFilter& a, const DesignRun& runA, HVXMultiFilter& b, const DesignRun& runB,
                                          float* left, float* right, std::ptrdiff_t stride, int numFrames) noexcept;

    // processRunFrames (from frame 0) for two different sections, each on its own samples, side by side.
    static void processRunFramesOfTwo (HVXMultiFilter& a, const DesignRun& runA, float* leftA, float* rightA,
                                       HVXMultiFilter& b, const DesignRun& runB, float* leftB, float* rightB,
                                       std::ptrdiff_t stride, int numFrames) noexcept;

    // One frame through the stages with the records as they stand: processSamplePair for a section
    // known to need no design (designAhead answered 0 for the run in progress).
    forcedinline void processFrameWithRecords (float& left, float& right) noexcept
    {
        processWithStages (left, right);
    }

    // Publishes the display snapshot after a run that designed frames.
    void finishRun (const DesignRun& run) noexcept
    {
        if (run.numDesigned <= 0)
            return;

        updatesUntilPublish -= run.numDesigned;

        if (! needsUpdate || updatesUntilPublish <= 0)
        {
            publish();
            updatesUntilPublish = publishInterval;
        }
    }

    // The response H(e^jw) of each channel at `frequency`, computed in double precision from the
    // coefficient records as they stand (squared for Cascade 1). No ramp is advanced.
    void getComplexResponse (float frequency, std::complex<float>& left, std::complex<float>& right) const noexcept;

    // Turns this section into a snapshot of `source` for getComplexResponse: the source's rate and
    // block size, its coefficient records and its stages' states and orders. The smoothed values are
    // set at once to 1.0 and the type, maximum frequency and targets are not copied. Safe to call
    // on the message thread while the audio thread runs `source`. The states are those at the end
    // of the source's last block; for a source driven by processSamplePair, those of its last
    // published update.
    void copyFrom (const HVXMultiFilter& source) noexcept;

    Coefficients leftCoefficients;
    Coefficients rightCoefficients;

    // Left and right first stages, then left and right second stages (Cascade 1 only).
    std::array<Stage, 4> stages { Stage (leftCoefficients), Stage (rightCoefficients),
                                  Stage (leftCoefficients), Stage (rightCoefficients) };

    int responseType = FilterDesign::LowPass2;
    bool needsUpdate = true;

    // Set by every coefficient update; the response display reads and clears it.
    std::atomic<bool> coefficientsChanged { false };

    float maxFrequency = 22027.951f;

private:
    // Whether the section has processed a sample since construction: the first one always designs.
    bool hasProcessed = false;

    // Whether the coefficient records hold the design of the values as they stand (their present
    // values, the type and the rates): set by every design and cleared whenever a setter, prepare
    // or copyFrom may have changed them.
    bool designMatchesValues = false;
    int updatesUntilPublish = 0;

    // Whether a design has not been published yet: its publication raises coefficientsChanged
    // again, so a display that took the flag between the design and the publication still sees
    // the published records in a later frame.
    bool designUnpublished = false;

    struct PublishedRecord
    {
        std::atomic<double> a1 { 0.0 }, a2 { 0.0 }, b1 { 0.0 }, b2 { 0.0 }, b0 { 1.0 };
        std::atomic<juce::int64> order { 0 };
    };

    struct PublishedStage
    {
        std::atomic<double> s1 { 0.0 }, s2 { 0.0 };
        std::atomic<juce::int64> order { 0 };
    };

    struct Published
    {
        HVXSeqLock lock;
        std::atomic<float> sampleRate { 44100.0f };
        std::atomic<float> blockSize { 0.0f };
        PublishedRecord left, right;
        std::array<PublishedStage, 4> stages;
    };

    Published published;

    // The linear gain of the last gain in dB that setParameters converted.
    float lastGainDb = std::numeric_limits<float>::quiet_NaN();
    float lastLinearGain = 0.0f;

    float clampToSetRange (float frequency) const noexcept;

    float clampToDesignRange (float frequency) const noexcept;
    void applyUpdateRule (int type, bool anyTargetChanged) noexcept;

    // Whether every value's target is bit for bit the given finite number.
    bool targetsAre (const float (&targets)[4]) const noexcept
    {
        for (std::size_t i = 0; i < values.size(); ++i)
            if (! std::isfinite (targets[i])
                || std::bit_cast<std::uint32_t> (targets[i]) != std::bit_cast<std::uint32_t> (values[i].getTargetValue()))
                return false;

        return true;
    }

    void designFromRamps() noexcept;

    // designFromRamps, but taking the twin's records when they were designed from the same inputs.
    void designFromRampsLike (const HVXMultiFilter& twin) noexcept;
    forcedinline void design (float c, float qValue, float g, float d) noexcept;
    forcedinline void finishDesign() noexcept;
    bool designedFrom (float c, float qValue, float g, float d, const HVXMultiFilter& follower) const noexcept;

    // One biquad step of a stage with the given coefficients, in the order Stage::processSample has.
    static forcedinline double step (Stage& stage, double b0, double b1, double b2, double a1, double a2, double x) noexcept
    {
        const auto y = b0 * x + stage.s1;
        stage.s1 = b1 * x + stage.s2 - a1 * y;
        stage.s2 = b2 * x - a2 * y;
        return y;
    }

    // Steps the four values over the frames that design in a run of numFrames into the run's inputs,
    // and answers their count.
    int stepValuesForRun (DesignRun& run, int numFrames) noexcept;
    void designRunFrom (DesignRun& run, int numDesigned) noexcept;

    static void storeFrame (typename FilterDesign::CoefficientRun& run, int frame, const Coefficients& record) noexcept
    {
        run.a1[frame] = record.a1;
        run.a2[frame] = record.a2;
        run.b1[frame] = record.b1;
        run.b2[frame] = record.b2;
        run.b0[frame] = record.b0;
    }

    forcedinline void processWithStages (float& left, float& right) noexcept
    {
        // The stages read the section's own records (first stages left and right, then second).
        const auto& l = leftCoefficients;
        const auto& r = rightCoefficients;
        left = (float) step (stages[0], l.b0, l.b1, l.b2, l.a1, l.a2, (double) left);
        right = (float) step (stages[1], r.b0, r.b1, r.b2, r.a1, r.a2, (double) right);

        if constexpr (Cascade == 1)
        {
            left = (float) step (stages[2], l.b0, l.b1, l.b2, l.a1, l.a2, (double) left);
            right = (float) step (stages[3], r.b0, r.b1, r.b2, r.a1, r.a2, (double) right);
        }
    }
    void processStatic (float* left, float* right, int numSamples) noexcept;
    void publish() noexcept;

    void publishWhileRamping() noexcept
    {
        if (! needsUpdate || --updatesUntilPublish <= 0)
        {
            publish();
            updatesUntilPublish = publishInterval;
        }
    }

    static void store (PublishedRecord& destination, const Coefficients& source) noexcept;
    static void load (Coefficients& destination, const PublishedRecord& source) noexcept;
};

//==============================================================================
template <int Cascade, typename FilterDesign>
HVXMultiFilter<Cascade, FilterDesign>::HVXMultiFilter() noexcept
{
    values[cutoff].multiplicative = true;
}

template <int Cascade, typename FilterDesign>
void HVXMultiFilter<Cascade, FilterDesign>::prepare (float newSampleRate, float newBlockSize)
{
    HVXDSPBase<4>::prepare (newSampleRate, newBlockSize);

    resetStates();
    maxFrequency = newSampleRate * 0.5f * 0.995f;
    responseType = FilterDesign::LowPass2;

    values[cutoff].setImmediately (defaultCutoff);
    values[q].setImmediately (defaultQ);
    values[gain].setImmediately (1.0f);
    values[spread].setImmediately (0.0f);

    needsUpdate = true;
    designMatchesValues = false;
    publish();
}

template <int Cascade, typename FilterDesign>
float HVXMultiFilter<Cascade, FilterDesign>::clampToSetRange (float frequency) const noexcept
{
    // Written so that NaN ends at the lower limit too.
    if (! (frequency >= 1.0f))
        return 1.0f;

    return frequency > halfSampleRate ? halfSampleRate : frequency;
}

template <int Cascade, typename FilterDesign>
float HVXMultiFilter<Cascade, FilterDesign>::clampToDesignRange (float frequency) const noexcept
{
    if (! (frequency >= 2.5f))
        return 2.5f;

    return frequency > maxFrequency ? maxFrequency : frequency;
}

template <int Cascade, typename FilterDesign>
void HVXMultiFilter<Cascade, FilterDesign>::setTypeAndFrequency (int type, float frequency) noexcept
{
    bool changed = setSmoothedValue (cutoff, clampToSetRange (frequency));
    changed = setSmoothedValue (q, defaultQ) || changed;
    changed = setSmoothedValue (gain, 1.0f) || changed;
    changed = setSmoothedValue (spread, 0.0f) || changed;

    applyUpdateRule (type, changed);
}

template <int Cascade, typename FilterDesign>
void HVXMultiFilter<Cascade, FilterDesign>::setParameters (int type, float frequency, float newQ, float newSpread,
                                                           float gainDb, bool immediate) noexcept
{
    // The power runs only when the dB value changes (engines set their sections up every sub-block).
    if (std::bit_cast<std::uint32_t> (gainDb) != std::bit_cast<std::uint32_t> (lastGainDb))
    {
        lastGainDb = gainDb;
        lastLinearGain = gainDb > -100.0f ? std::pow (10.0f, gainDb * 0.05f) : 0.0f;
    }

    const float targets[] = { clampToSetRange (frequency), newQ, lastLinearGain, newSpread };

    bool changed = false;

    if (! immediate && smoothingEnabled && type == responseType && targetsAre (targets))
    {
        // The same finite targets again: every setTargetValue would leave its ramp alone, so only
        // the update rule's part for running ramps applies.
        applyUpdateRule (type, false);
        return;
    }

    if (immediate || ! smoothingEnabled)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            // Exact comparison: any difference, or a NaN, asks for a new design.
            changed = changed || ! (values[i].getTargetValue() == targets[i]);
            values[i].setImmediately (targets[i]);
        }
    }
    else
    {
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            const auto previousTarget = values[i].getTargetValue();
            values[i].setTargetValue (targets[i]);
            changed = changed || ! (values[i].getTargetValue() == previousTarget);
        }
    }

    applyUpdateRule (type, changed);
}

template <int Cascade, typename FilterDesign>
void HVXMultiFilter<Cascade, FilterDesign>::applyUpdateRule (int type, bool anyTargetChanged) noexcept
{
    // A target that changed without a ramp (taken at once, or with a ramp length of 0) needs a
    // design as much as a running ramp does.
    if (anyTargetChanged)
        needsUpdate = true;

    if (type != responseType)
    {
        responseType = type;
        needsUpdate = true;
    }

    if (isAnyValueSmoothing())
        needsUpdate = true;

    // New targets or a new type: the records no longer follow from the values until the next design.
    if (needsUpdate)
        designMatchesValues = false;
}

template <int Cascade, typename FilterDesign>
bool HVXMultiFilter<Cascade, FilterDesign>::designedFrom (float c, float qValue, float g, float d,
                                                          const HVXMultiFilter& follower) const noexcept
{
    // Compared as bits: equal numbers of different signs, or NaNs, may design differently.
    const auto same = [] (float a, float b) { return std::bit_cast<std::uint32_t> (a) == std::bit_cast<std::uint32_t> (b); };

    // Only the known types write every field of both records.
    return designMatchesValues
        && responseType == follower.responseType
        && (unsigned int) responseType < (unsigned int) FilterDesign::numResponseTypes
        && same (values[q].getCurrentValue(), qValue)
        && same (values[cutoff].getCurrentValue(), c)
        && same (values[gain].getCurrentValue(), g)
        && same (values[spread].getCurrentValue(), d)
        && same (sampleRate, follower.sampleRate)
        && same (maxFrequency, follower.maxFrequency);
}

template <int Cascade, typename FilterDesign>
void HVXMultiFilter<Cascade, FilterDesign>::designFromRamps() noexcept
{
    const auto c = values[cutoff].getNextValue();
    const auto qValue = values[q].getNextValue();
    const auto g = values[gain].getNextValue();
    const auto d = values[spread].getNextValue();

    design (c, qValue, g, d);
    finishDesign();
}

template <int Cascade, typename FilterDesign>
void HVXMultiFilter<Cascade, FilterDesign>::designFromRampsLike (const HVXMultiFilter& twin) noexcept
{
    const auto c = values[cutoff].getNextValue();
    const auto qValue = values[q].getNextValue();
    const auto g = values[gain].getNextValue();
    const auto d = values[spread].getNextValue();

    // A resting value's present value is its target, which getNextValue returned; a moving one's is
    // the step just taken. So a twin whose records match its values designed from these inputs.
    if (twin.designedFrom (c, qValue, g, d, *this))
    {
        leftCoefficients = twin.leftCoefficients;
        rightCoefficients = twin.rightCoefficients;
    }
    else
    {
        design (c, qValue, g, d);
    }

    finishDesign();
}

template <int Cascade, typename FilterDesign>
forcedinline void HVXMultiFilter<Cascade, FilterDesign>::finishDesign() noexcept
{
    designMatchesValues = true;

    // A change of order (first to second order or back) leaves states that mean nothing to the new
    // recurrence; a type change within one order keeps them, which keeps the sound continuous.
    for (int i = 0; i < numRunningStages; ++i)
        if (stages[(size_t) i].order != stages[(size_t) i].coefficients.order)
            stages[(size_t) i].clear();

    coefficientsChanged.store (true, std::memory_order_relaxed);
    designUnpublished = true;
    needsUpdate = isAnyValueSmoothing();
}

template <int Cascade, typename FilterDesign>
forcedinline void HVXMultiFilter<Cascade, FilterDesign>::design (float c, float qValue, float g, float d) noexcept
{
    // The spread law is asymmetric: +1 puts the left channel at half the cutoff and the right
    // channel at three times it, -1 the mirror image.
    auto leftFrequency = c;
    auto rightFrequency = c;

    if (d > 0.0f)
    {
        leftFrequency = c - 0.5f * c * d;
        rightFrequency = c + 2.0f * c * d;
    }
    else if (d < 0.0f)
    {
        leftFrequency = c - 2.0f * c * d;
        rightFrequency = c + 0.5f * c * d;
    }

    leftFrequency = clampToDesignRange (leftFrequency);
    rightFrequency = clampToDesignRange (rightFrequency);

    if (rightFrequency == leftFrequency)
    {
        FilterDesign::designCoefficients (leftCoefficients, responseType, (double) sampleRate,
                                          (double) leftFrequency, (double) qValue, (double) g);
        rightCoefficients = leftCoefficients;
    }
    else
    {
        FilterDesign::designCoefficientsPair (leftCoefficients, rightCoefficients, responseType, (double) sampleRate,
                                              (double) leftFrequency, (double) rightFrequency, (double) qValue, (double) g);
    }
}

template <int Cascade, typename FilterDesign>
void HVXMultiFilter<Cascade, FilterDesign>::updateCoefficients() noexcept
{
    designFromRamps();
    publish();
}

template <int Cascade, typename FilterDesign>
void HVXMultiFilter<Cascade, FilterDesign>::resetStates() noexcept
{
    for (int i = 0; i < numRunningStages; ++i)
        stages[(size_t) i].clear();
}

template <int Cascade, typename FilterDesign>
void HVXMultiFilter<Cascade, FilterDesign>::processBlock (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    if (! hasProcessed)
    {
        hasProcessed = true;
        needsUpdate = true;
    }

    // While ramps run, every sample has a design of its own: they are designed ahead, a run of
    // frames side by side, and then filtered. Once the ramps end (needsUpdate can only fall within
    // a block) the rest of the block runs with fixed coefficients.
    int i = 0;

    if (needsUpdate)
    {
        DesignRun run;

        while (i < numSamples && needsUpdate)
        {
            const auto designed = designAhead (run, juce::jmin (numSamples - i, DesignRun::maxLength));
            processRunFrames (run, 0, left + i, right + i, 1, designed);
            i += designed;
        }
    }

    if (i < numSamples)
        processStatic (left + i, right + i, numSamples - i);

    publish();
}

template <int Cascade, typename FilterDesign>
int HVXMultiFilter<Cascade, FilterDesign>::stepValuesForRun (DesignRun& run, int numFrames) noexcept
{
    // The first frame designs; each design then asks for the next while any value still moves.
    int stepsLeft = 1;

    for (const auto& value : values)
        stepsLeft = juce::jmax (stepsLeft, value.getStepsLeft());

    const auto numDesigned = juce::jmin (numFrames, stepsLeft, DesignRun::maxLength);
    values[cutoff].fillNextValues (run.cutoffs, numDesigned);
    values[q].fillNextValues (run.qs, numDesigned);
    values[gain].fillNextValues (run.gains, numDesigned);
    values[spread].fillNextValues (run.spreads, numDesigned);
    return numDesigned;
}

template <int Cascade, typename FilterDesign>
int HVXMultiFilter<Cascade, FilterDesign>::stepAhead (DesignRun& run, int numFrames) noexcept
{
    run.numDesigned = 0;

    if (numFrames <= 0 || ! (needsUpdate || ! hasProcessed))
        return 0;

    hasProcessed = true;
    run.numDesigned = stepValuesForRun (run, numFrames);
    return run.numDesigned;
}

template <int Cascade, typename FilterDesign>
void HVXMultiFilter<Cascade, FilterDesign>::designStepped (DesignRun& run) noexcept
{
    designRunFrom (run, run.numDesigned);
}

template <int Cascade, typename FilterDesign>
bool HVXMultiFilter<Cascade, FilterDesign>::takeRunOf (const HVXMultiFilter& twin, const DesignRun& twinRun,
                                                       const DesignRun& run) noexcept
{
    const auto numDesigned = run.numDesigned;

    // Compared as bits: equal numbers of different signs, or NaNs, may design differently.
    const auto sameValues = [numDesigned] (const float* a, const float* b)
    {
        return std::memcmp (a, b, sizeof (float) * (size_t) numDesigned) == 0;
    };

    const auto same = [] (float a, float b) { return std::bit_cast<std::uint32_t> (a) == std::bit_cast<std::uint32_t> (b); };

    if (numDesigned <= 0
        || twinRun.numDesigned != numDesigned
        || responseType != twin.responseType
        || ! FilterDesign::isKnownType (responseType)
        || ! same (sampleRate, twin.sampleRate)
        || ! same (maxFrequency, twin.maxFrequency)
        || ! sameValues (run.cutoffs, twinRun.cutoffs)
        || ! sameValues (run.qs, twinRun.qs)
        || ! sameValues (run.gains, twinRun.gains)
        || ! sameValues (run.spreads, twinRun.spreads))
        return false;

    leftCoefficients = twin.leftCoefficients;
    rightCoefficients = twin.rightCoefficients;
    finishDesign();
    return true;
}

template <int Cascade, typename FilterDesign>
void HVXMultiFilter<Cascade, FilterDesign>::designRunFrom (DesignRun& run, int numDesigned) noexcept
{
    if (numDesigned <= 0)
        return;

    using FloatLanes = HVXLanes<float, 4>;
    constexpr int width = FloatLanes::size;
    static_assert (DesignRun::maxLength % width == 0, "a run is a whole number of lane groups");

    // The lanes beyond the run repeat its last frame, so that they hold ordinary numbers.
    const int padded = (numDesigned + width - 1) / width * width;

    for (int i = numDesigned; i < padded; ++i)
    {
        run.cutoffs[i] = run.cutoffs[numDesigned - 1];
        run.qs[i] = run.qs[numDesigned - 1];
        run.gains[i] = run.gains[numDesigned - 1];
        run.spreads[i] = run.spreads[numDesigned - 1];
    }

    alignas (32) double leftFrequency[DesignRun::maxLength], rightFrequency[DesignRun::maxLength];
    alignas (32) double designQs[DesignRun::maxLength], designGains[DesignRun::maxLength];
    alignas (16) float lefts[DesignRun::maxLength], rights[DesignRun::maxLength];

    const FloatLanes zero (0.0f), half (0.5f), two (2.0f), lowest (2.5f), highest (maxFrequency);

    for (int i = 0; i < padded; i += width)
    {
        // The spread law and the clamps of design(), in single precision, four frames side by side
        // with the same operations in the same order.
        const auto c = FloatLanes::load (run.cutoffs + i);
        const auto d = FloatLanes::load (run.spreads + i);
        const auto upLeft = c - half * c * d, upRight = c + two * c * d;
        const auto downLeft = c - two * c * d, downRight = c + half * c * d;

        // d > 0 spreads up, d < 0 down, anything else (0, NaN) leaves both at the cutoff.
        auto l = ifGreater (d, zero, upLeft, ifGreater (zero, d, downLeft, c));
        auto r = ifGreater (d, zero, upRight, ifGreater (zero, d, downRight, c));

        // Written so that NaN ends at the lower limit, as clampToDesignRange does.
        l = ifGreaterOrEqual (l, lowest, l, lowest);
        r = ifGreaterOrEqual (r, lowest, r, lowest);
        l = ifGreater (l, highest, highest, l);
        r = ifGreater (r, highest, highest, r);

        l.store (lefts + i);
        r.store (rights + i);
        l.template convertTo<double>().store (leftFrequency + i);
        r.template convertTo<double>().store (rightFrequency + i);
        FloatLanes::load (run.qs + i).template convertTo<double>().store (designQs + i);
        FloatLanes::load (run.gains + i).template convertTo<double>().store (designGains + i);
    }

    bool sameFrequencies[DesignRun::maxLength];
    bool allSame = true;

    for (int i = 0; i < numDesigned; ++i)
    {
        sameFrequencies[i] = rights[i] == lefts[i];
        allSame = allSame && sameFrequencies[i];
    }

    run.numDesigned = numDesigned;
    run.rightIsLeft = allSame;

    // Where both channels sit at one frequency the plain design copies the left record to the right;
    // designing the right channel for the same inputs gives the same numbers.
    if (FilterDesign::designRun (run.left, responseType, (double) sampleRate, leftFrequency, designQs, designGains, numDesigned))
    {
        if (! allSame)
            FilterDesign::designRun (run.right, responseType, (double) sampleRate, rightFrequency, designQs, designGains, numDesigned);

        leftCoefficients = run.left.frame (numDesigned - 1);
        rightCoefficients = (allSame ? run.left : run.right).frame (numDesigned - 1);
    }
    else
    {
        // An unknown type leaves the records as they are, except that a frame with both channels at
        // one frequency copies the left record to the right.
        run.rightIsLeft = false;

        for (int i = 0; i < numDesigned; ++i)
        {
            if (sameFrequencies[i])
                rightCoefficients = leftCoefficients;

            storeFrame (run.left, i, leftCoefficients);
            storeFrame (run.right, i, rightCoefficients);
        }

        run.left.order = leftCoefficients.order;
        run.right.order = rightCoefficients.order;
    }

    finishDesign();
}

// One section's part in a loop over the frames of a run: its states in locals for the loop (so
// that they stay in registers), each frame filtered as processRunFrame filters it.
template <int Cascade, typename FilterDesign>
struct HVXMultiFilter<Cascade, FilterDesign>::RunCursor
{
    RunCursor (HVXMultiFilter& s, const DesignRun& r) noexcept
        : section (s), run (r), right (r.rightIsLeft ? r.left : r.right),
          l1s1 (s.stages[0].s1), l1s2 (s.stages[0].s2), r1s1 (s.stages[1].s1), r1s2 (s.stages[1].s2),
          l2s1 (s.stages[2].s1), l2s2 (s.stages[2].s2), r2s1 (s.stages[3].s1), r2s2 (s.stages[3].s2)
    {
    }

    forcedinline void filter (int frame, float& outLeft, float& outRight) noexcept
    {
        if (frame < run.numDesigned)
            filterWith (run.left.b0[frame], run.left.b1[frame], run.left.b2[frame], run.left.a1[frame], run.left.a2[frame],
                        right.b0[frame], right.b1[frame], right.b2[frame], right.a1[frame], right.a2[frame], outLeft, outRight);
        else
            filterWith (section.leftCoefficients.b0, section.leftCoefficients.b1, section.leftCoefficients.b2,
                        section.leftCoefficients.a1, section.leftCoefficients.a2,
                        section.rightCoefficients.b0, section.rightCoefficients.b1, section.rightCoefficients.b2,
                        section.rightCoefficients.a1, section.rightCoefficients.a2, outLeft, outRight);
    }

    forcedinline void filterWith (double lb0, double lb1, double lb2, double la1, double la2,
                                  double rb0, double rb1, double rb2, double ra1, double ra2,
                                  float& outLeft, float& outRight) noexcept
    {
        const auto xl = (double) outLeft;
        const auto xr = (double) outRight;

        const auto ul = lb0 * xl + l1s1;
        const auto ur = rb0 * xr + r1s1;
        l1s1 = lb1 * xl + l1s2 - la1 * ul;
        r1s1 = rb1 * xr + r1s2 - ra1 * ur;
        l1s2 = lb2 * xl - la2 * ul;
        r1s2 = rb2 * xr - ra2 * ur;

        if constexpr (Cascade == 0)
        {
            outLeft = (float) ul;
            outRight = (float) ur;
        }
        else
        {
            // The second stages take the first stages' outputs as float, as a separate pass would.
            const auto vl = (double) (float) ul;
            const auto vr = (double) (float) ur;

            const auto yl = lb0 * vl + l2s1;
            const auto yr = rb0 * vr + r2s1;
            l2s1 = lb1 * vl + l2s2 - la1 * yl;
            r2s1 = rb1 * vr + r2s2 - ra1 * yr;
            l2s2 = lb2 * vl - la2 * yl;
            r2s2 = rb2 * vr - ra2 * yr;

            outLeft = (float) yl;
            outRight = (float) yr;
        }
    }

    // Hands the states back to the section's stages.
    void finish() noexcept
    {
        auto& st = section.stages;
        st[0].s1 = l1s1; st[0].s2 = l1s2;
        st[1].s1 = r1s1; st[1].s2 = r1s2;

        if constexpr (Cascade == 1)
        {
            st[2].s1 = l2s1; st[2].s2 = l2s2;
            st[3].s1 = r2s1; st[3].s2 = r2s2;
        }
    }

    HVXMultiFilter& section;
    const DesignRun& run;
    const typename FilterDesign::CoefficientRun& right;
    double l1s1, l1s2, r1s1, r1s2, l2s1, l2s2, r2s1, r2s2;
};

template <int Cascade, typename FilterDesign>
void HVXMultiFilter<Cascade, FilterDesign>::processRunFrames (const DesignRun& run, int first, float* left, float* right,
                                                              std::ptrdiff_t stride, int numFrames) noexcept
{
    RunCursor cursor (*this, run);

    for (int i = 0; i < numFrames; ++i)
        cursor.filter (first + i, left[i * stride], right[i * stride]);

    cursor.finish();
}

template <int Cascade, typename FilterDesign>
void HVXMultiFilter<Cascade, FilterDesign>::processRunFramesInSeries (HVXMultiFilter& a, const DesignRun& runA,
                                                                      HVXMultiFilter& b, const DesignRun& runB,
                                                                      float* left, float* right, std::ptrdiff_t stride,
                                                                      int numFrames) noexcept
{
    if (numFrames <= 0)
        return;

    RunCursor cursorA (a, runA), cursorB (b, runB);
    cursorA.filter (0, left[0], right[0]);

    for (int i = 1; i < numFrames; ++i)
    {
        cursorA.filter (i, left[i * stride], right[i * stride]);
        cursorB.filter (i - 1, left[(i - 1) * stride], right[(i - 1) * stride]);
    }

    const auto last = numFrames - 1;
    cursorB.filter (last, left[last * stride], right[last * stride]);

    cursorA.finish();
    cursorB.finish();
}

template <int Cascade, typename FilterDesign>
void HVXMultiFilter<Cascade, FilterDesign>::processRunFramesOfTwo (HVXMultiFilter& a, const DesignRun& runA, float* leftA,
                                                                   float* rightA, HVXMultiFilter& b, const DesignRun& runB,
                                                                   float* leftB, float* rightB, std::ptrdiff_t stride,
                                                                   int numFrames) noexcept
{
    // Two independent recursions in one loop, so that each one's latency hides the other's.
    RunCursor cursorA (a, runA), cursorB (b, runB);

    for (int i = 0; i < numFrames; ++i)
    {
        cursorA.filter (i, leftA[i * stride], rightA[i * stride]);
        cursorB.filter (i, leftB[i * stride], rightB[i * stride]);
    }

    cursorA.finish();
    cursorB.finish();
}

template <int Cascade, typename FilterDesign>
void HVXMultiFilter<Cascade, FilterDesign>::processStatic (float* left, float* right, int numSamples) noexcept
{
    // Coefficients and states live in registers for the whole run; both channels (and both
    // stages) advance in the same loop so that their independent recursions overlap.
    const auto& l = leftCoefficients;
    const auto& r = rightCoefficients;
    const auto lb0 = l.b0, lb1 = l.b1, lb2 = l.b2, la1 = l.a1, la2 = l.a2;
    const auto rb0 = r.b0, rb1 = r.b1, rb2 = r.b2, ra1 = r.a1, ra2 = r.a2;

    auto l1s1 = stages[0].s1, l1s2 = stages[0].s2;
    auto r1s1 = stages[1].s1, r1s2 = stages[1].s2;

    if constexpr (Cascade == 0)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto xl = (double) left[i];
            const auto xr = (double) right[i];

            const auto yl = lb0 * xl + l1s1;
            const auto yr = rb0 * xr + r1s1;
            l1s1 = lb1 * xl + l1s2 - la1 * yl;
            r1s1 = rb1 * xr + r1s2 - ra1 * yr;
            l1s2 = lb2 * xl - la2 * yl;
            r1s2 = rb2 * xr - ra2 * yr;

            left[i] = (float) yl;
            right[i] = (float) yr;
        }
    }
    else
    {
        auto l2s1 = stages[2].s1, l2s2 = stages[2].s2;
        auto r2s1 = stages[3].s1, r2s2 = stages[3].s2;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto xl = (double) left[i];
            const auto xr = (double) right[i];

            const auto ul = lb0 * xl + l1s1;
            const auto ur = rb0 * xr + r1s1;
            l1s1 = lb1 * xl + l1s2 - la1 * ul;
            r1s1 = rb1 * xr + r1s2 - ra1 * ur;
            l1s2 = lb2 * xl - la2 * ul;
            r1s2 = rb2 * xr - ra2 * ur;

            // The second stages take the first stages' outputs as float, as a separate pass would.
            const auto vl = (double) (float) ul;
            const auto vr = (double) (float) ur;

            const auto yl = lb0 * vl + l2s1;
            const auto yr = rb0 * vr + r2s1;
            l2s1 = lb1 * vl + l2s2 - la1 * yl;
            r2s1 = rb1 * vr + r2s2 - ra1 * yr;
            l2s2 = lb2 * vl - la2 * yl;
            r2s2 = rb2 * vr - ra2 * yr;

            left[i] = (float) yl;
            right[i] = (float) yr;
        }

        stages[2].s1 = l2s1; stages[2].s2 = l2s2;
        stages[3].s1 = r2s1; stages[3].s2 = r2s2;
    }

    stages[0].s1 = l1s1; stages[0].s2 = l1s2;
    stages[1].s1 = r1s1; stages[1].s2 = r1s2;
}

template <int Cascade, typename FilterDesign>
void HVXMultiFilter<Cascade, FilterDesign>::getComplexResponse (float frequency, std::complex<float>& left,
                                                                std::complex<float>& right) const noexcept
{
    const auto w = -juce::MathConstants<double>::twoPi * (double) frequency / (double) sampleRate;
    const std::complex<double> u (std::cos (w), std::sin (w));

    const auto evaluate = [&u] (const Coefficients& c)
    {
        std::complex<double> numerator (c.b0, 0.0);
        std::complex<double> denominator (1.0, 0.0);

        if (c.order >= 1)
        {
            numerator += c.b1 * u;
            denominator += c.a1 * u;
        }

        if (c.order >= 2)
        {
            const auto u2 = u * u;
            numerator += c.b2 * u2;
            denominator += c.a2 * u2;
        }

        auto h = numerator / denominator;

        if constexpr (Cascade == 1)
            h *= h;

        return std::complex<float> ((float) h.real(), (float) h.imag());
    };

    left = evaluate (stages[0].coefficients);
    right = evaluate (stages[1].coefficients);
}

template <int Cascade, typename FilterDesign>
void HVXMultiFilter<Cascade, FilterDesign>::copyFrom (const HVXMultiFilter& source) noexcept
{
    if (&source == this)
        return;

    float sourceRate = 44100.0f, sourceBlockSize = 0.0f;
    std::array<double, 4> s1 {}, s2 {};
    std::array<juce::int64, 4> orders {};

    source.published.lock.read ([&]
    {
        sourceRate = source.published.sampleRate.load (std::memory_order_relaxed);
        sourceBlockSize = source.published.blockSize.load (std::memory_order_relaxed);
        load (leftCoefficients, source.published.left);
        load (rightCoefficients, source.published.right);

        for (size_t i = 0; i < 4; ++i)
        {
            s1[i] = source.published.stages[i].s1.load (std::memory_order_relaxed);
            s2[i] = source.published.stages[i].s2.load (std::memory_order_relaxed);
            orders[i] = source.published.stages[i].order.load (std::memory_order_relaxed);
        }
    });

    HVXDSPBase<4>::prepare (sourceRate, sourceBlockSize);

    for (size_t i = 0; i < 4; ++i)
    {
        stages[i].s1 = s1[i];
        stages[i].s2 = s2[i];
        stages[i].order = orders[i];
    }

    needsUpdate = true;
    designMatchesValues = false;
    publish();
}

template <int Cascade, typename FilterDesign>
void HVXMultiFilter<Cascade, FilterDesign>::publish() noexcept
{
    published.lock.write ([this]
    {
        published.sampleRate.store (sampleRate, std::memory_order_relaxed);
        published.blockSize.store (blockSize, std::memory_order_relaxed);
        store (published.left, leftCoefficients);
        store (published.right, rightCoefficients);

        for (size_t i = 0; i < 4; ++i)
        {
            published.stages[i].s1.store (stages[i].s1, std::memory_order_relaxed);
            published.stages[i].s2.store (stages[i].s2, std::memory_order_relaxed);
            published.stages[i].order.store (stages[i].order, std::memory_order_relaxed);
        }
    });

    if (designUnpublished)
    {
        designUnpublished = false;
        coefficientsChanged.store (true, std::memory_order_release);
    }
}

template <int Cascade, typename FilterDesign>
void HVXMultiFilter<Cascade, FilterDesign>::store (PublishedRecord& destination, const Coefficients& source) noexcept
{
    destination.a1.store (source.a1, std::memory_order_relaxed);
    destination.a2.store (source.a2, std::memory_order_relaxed);
    destination.b1.store (source.b1, std::memory_order_relaxed);
    destination.b2.store (source.b2, std::memory_order_relaxed);
    destination.b0.store (source.b0, std::memory_order_relaxed);
    destination.order.store (source.order, std::memory_order_relaxed);
}

template <int Cascade, typename FilterDesign>
void HVXMultiFilter<Cascade, FilterDesign>::load (Coefficients& destination, const PublishedRecord& source) noexcept
{
    destination.a1 = source.a1.load (std::memory_order_relaxed);
    destination.a2 = source.a2.load (std::memory_order_relaxed);
    destination.b1 = source.b1.load (std::memory_order_relaxed);
    destination.b2 = source.b2.load (std::memory_order_relaxed);
    destination.b0 = source.b0.load (std::memory_order_relaxed);
    destination.order = source.order.load (std::memory_order_relaxed);
}

extern template class HVXMultiFilter<0, HVXIIRFilter>;
extern template class HVXMultiFilter<1, HVXIIRFilter>;
