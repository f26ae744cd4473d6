#pragma once

#include "dsp/HVXDSPBase.h"
#include "dsp/HVXFilterConstants.h"
#include "dsp/HVXIIRFilter.h"
#include "dsp/HVXPublishedSection.h"
#include "dsp/HVXStereoBiquadDesign.h"
#include "dsp/HVXStereoBiquadStages.h"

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
// The section holds the ramps and decides when and from what the records are designed; the
// records' design (the spread law, the design range, the runs designed ahead) is
// HVXStereoBiquadDesign's, the running stages and their frame loops are HVXStereoBiquadStages',
// and the snapshot it publishes is HVXPublishedSection's.
//
// The response display works on snapshots taken with copyFrom from the message thread while the
// audio thread runs the section: every processed block and every explicit coefficient update
// publishes the records and states through a sequence lock, so the snapshot never races with the
// audio thread and the audio thread never waits.
template <int Cascade>
class HVXMultiFilter : public HVXDSPBase<4>, public HVXStereoBiquadStages<Cascade>
{
    using Stages = HVXStereoBiquadStages<Cascade>;

public:
    using typename Stages::Coefficients;
    using typename Stages::DesignRun;
    using typename Stages::Stage;
    using ResponseType = HVXIIRFilter::ResponseType;

    enum class ValueIndex : std::size_t
    {
        cutoff = 0,
        q = 1,
        gain = 2,
        spread = 3
    };

    using Stages::numRunningStages;
    static constexpr float defaultCutoff = 22000.0f;
    static constexpr float defaultQ = HVXFilterConstants::butterworthQ;
    static constexpr int publishInterval = 32;

    // The highest design frequency before the first prepare: just under half the base's default rate.
    static constexpr float unpreparedMaxFrequency = 22027.951f;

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
    void setTypeAndFrequency (ResponseType type, float frequency) noexcept;

    // Sets all parameters. The gain is in dB; -100 dB and below is silence for the gain-dependent
    // types. With `immediate` (or with smoothing disabled) the values are taken at once.
    void setParameters (ResponseType type, float frequency, float newQ, float newSpread, float gainDb, bool immediate) noexcept;

    // One of the four smoothed values, by name.
    const HVXSmoothedValue& smoothedValue (ValueIndex index) const noexcept { return values[(std::size_t) index]; }

    // Advances the four ramps one step and designs both channels' coefficients from them.
    void updateCoefficients() noexcept;

    // Filters a block in place, updating the coefficients before each sample while needed.
    void processBlock (float* left, float* right, int numSamples) noexcept;

    // The per-sample steps of processBlock, for engines that work frame by frame. While a ramp
    // runs, a section driven this way publishes its coefficients for copyFrom every
    // publishInterval samples and when the ramp ends, rather than at every sample.
    void processSamplePair (float& left, float& right) noexcept
    {
        if (updateDue || ! hasProcessed)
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
        if (updateDue || ! hasProcessed)
        {
            hasProcessed = true;
            designFromRampsLike (twin);
            publishWhileRamping();
        }

        processWithStages (left, right);
    }

    // A run of frames that a section designs ahead (designAhead) and then processes frame by frame
    // (processRunFrame): what an engine that runs several sections frame by frame uses to design
    // each section's ramping frames side by side.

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

    // The stages' processRunFrame, processRunFrames and processFrameWithRecords (for a frame that
    // needs no design: designAhead answered 0 for the run in progress) together with designAhead do
    // exactly what processSamplePair does frame by frame, apart from when the display snapshot is
    // published (after the run, by finishRun).

    // Publishes the display snapshot after a run that designed frames.
    void finishRun (const DesignRun& run) noexcept
    {
        if (run.numDesigned <= 0)
            return;

        updatesUntilPublish -= run.numDesigned;

        if (! updateDue || updatesUntilPublish <= 0)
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
    // published update. When the audio thread kept publishing while it was read, this section
    // stays as it was and `source` raises its coefficientsChanged flag again: the display never
    // shows a mix of two designs and takes the snapshot on its next look.
    void copyFrom (const HVXMultiFilter& source) noexcept;

    // Writes both records as a design of the section's own would, for a display snapshot put
    // together by hand: the records then no longer follow from the values until the next design.
    void setCoefficients (const Coefficients& left, const Coefficients& right) noexcept;

    ResponseType getResponseType() const noexcept { return responseType; }

    // Whether the next frame designs: a ramp runs, or a setter or prepare asked for a design.
    bool needsUpdate() const noexcept { return updateDue; }

    // The highest frequency a design takes, a share just under half the rate it was prepared for.
    float getMaxFrequency() const noexcept { return maxFrequency; }

    // Set by every coefficient update; the response display reads and clears it.
    const std::atomic<bool>& coefficientsChangedFlag() const noexcept { return coefficientsChanged; }

    // Whether a coefficient update came since the last call: reads and clears the flag.
    bool takeCoefficientsChanged() noexcept { return coefficientsChanged.exchange (false, std::memory_order_acq_rel); }

private:
    using Stages::leftRecord;
    using Stages::rightRecord;
    using Stages::runningStages;
    using Stages::step;
    using Stages::processWithStages;

    ResponseType responseType = ResponseType::LowPass2;
    bool updateDue = true;
    // Raised again by a display copy that could not read a consistent set (copyFrom, on a const
    // source).
    mutable std::atomic<bool> coefficientsChanged { false };

    float maxFrequency = unpreparedMaxFrequency;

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

    HVXPublishedSection published;

    // The linear gain of the last gain in dB that setParameters converted.
    float lastGainDb = std::numeric_limits<float>::quiet_NaN();
    float lastLinearGain = 0.0f;

    HVXSmoothedValue& ramp (ValueIndex index) noexcept { return values[(std::size_t) index]; }

    float clampToSetRange (float frequency) const noexcept;

    void applyUpdateRule (ResponseType type, bool anyTargetChanged) noexcept;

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

    // Steps the four values over the frames that design in a run of numFrames into the run's inputs,
    // and answers their count.
    int stepValuesForRun (DesignRun& run, int numFrames) noexcept;

    void publish() noexcept;

    void publishWhileRamping() noexcept
    {
        if (! updateDue || --updatesUntilPublish <= 0)
        {
            publish();
            updatesUntilPublish = publishInterval;
        }
    }
};

extern template class HVXMultiFilter<0>;
extern template class HVXMultiFilter<1>;
