#pragma once

#include "dsp/HVXDSPBase.h"
#include "dsp/HVXFilterConstants.h"
#include "dsp/HVXIIRFilter.h"
#include "dsp/HVXPublishedSection.h"
#include "dsp/HVXStereoBiquadDesign.h"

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
// The section holds the ramps, the records and the running stages and does the processing; the
// records' design (the spread law, the design range, the runs designed ahead) is
// HVXStereoBiquadDesign's, and the snapshot it publishes is HVXPublishedSection's.
//
// The response display works on snapshots taken with copyFrom from the message thread while the
// audio thread runs the section: every processed block and every explicit coefficient update
// publishes the records and states through a sequence lock, so the snapshot never races with the
// audio thread and the audio thread never waits.
template <int Cascade>
class HVXMultiFilter : public HVXDSPBase<4>
{
public:
    static_assert (Cascade == 0 || Cascade == 1, "a section runs one or two biquads per channel");

    using Coefficients = HVXIIRFilter::Coefficients;
    using Stage = HVXIIRFilter::Stage;
    using ResponseType = HVXIIRFilter::ResponseType;

    enum class ValueIndex : std::size_t
    {
        cutoff = 0,
        q = 1,
        gain = 2,
        spread = 3
    };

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
    void setTypeAndFrequency (ResponseType type, float frequency) noexcept;

    // Sets all parameters. The gain is in dB; -100 dB and below is silence for the gain-dependent
    // types. With `immediate` (or with smoothing disabled) the values are taken at once.
    void setParameters (ResponseType type, float frequency, float newQ, float newSpread, float gainDb, bool immediate) noexcept;

    // One of the four smoothed values, by name.
    const HVXSmoothedValue& smoothedValue (ValueIndex index) const noexcept { return values[(std::size_t) index]; }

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
    using DesignRun = HVXStereoBiquadDesign::Run;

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

    // A section's stage states taken into locals for a loop (so that they stay in registers), each
    // frame filtered with the coefficients given (filterWith), the states handed back by finish.
    struct LoopStates;

    // One section's part in a loop over the frames of a run that an engine writes itself: its
    // LoopStates, each frame filtered (filter) as processRunFrame filters it.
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

    ResponseType responseType = ResponseType::LowPass2;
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

    // One biquad step with the given coefficients and states, in the order Stage::processSample has.
    static forcedinline double step (double& s1, double& s2, double b0, double b1, double b2, double a1, double a2,
                                     double x) noexcept
    {
        const auto y = b0 * x + s1;
        s1 = b1 * x + s2 - a1 * y;
        s2 = b2 * x - a2 * y;
        return y;
    }

    static forcedinline double step (Stage& stage, double b0, double b1, double b2, double a1, double a2, double x) noexcept
    {
        return step (stage.s1, stage.s2, b0, b1, b2, a1, a2, x);
    }

    // Steps the four values over the frames that design in a run of numFrames into the run's inputs,
    // and answers their count.
    int stepValuesForRun (DesignRun& run, int numFrames) noexcept;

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
};

template <int Cascade>
struct HVXMultiFilter<Cascade>::LoopStates
{
    explicit LoopStates (const HVXMultiFilter& s) noexcept
        : l1s1 (s.stages[0].s1), l1s2 (s.stages[0].s2), r1s1 (s.stages[1].s1), r1s2 (s.stages[1].s2),
          l2s1 (s.stages[2].s1), l2s2 (s.stages[2].s2), r2s1 (s.stages[3].s1), r2s2 (s.stages[3].s2)
    {
    }

    forcedinline void filterWith (double lb0, double lb1, double lb2, double la1, double la2,
                                  double rb0, double rb1, double rb2, double ra1, double ra2,
                                  float& outLeft, float& outRight) noexcept
    {
        const auto ul = step (l1s1, l1s2, lb0, lb1, lb2, la1, la2, (double) outLeft);
        const auto ur = step (r1s1, r1s2, rb0, rb1, rb2, ra1, ra2, (double) outRight);

        if constexpr (Cascade == 0)
        {
            outLeft = (float) ul;
            outRight = (float) ur;
        }
        else
        {
            // The second stages take the first stages' outputs as float, as a separate pass would.
            outLeft = (float) step (l2s1, l2s2, lb0, lb1, lb2, la1, la2, (double) (float) ul);
            outRight = (float) step (r2s1, r2s2, rb0, rb1, rb2, ra1, ra2, (double) (float) ur);
        }
    }

    // Hands the states back to the section's stages.
    void finish (HVXMultiFilter& section) noexcept
    {
        auto& st = section.stages;
        st[0].s1 = l1s1;
        st[0].s2 = l1s2;
        st[1].s1 = r1s1;
        st[1].s2 = r1s2;

        if constexpr (Cascade == 1)
        {
            st[2].s1 = l2s1;
            st[2].s2 = l2s2;
            st[3].s1 = r2s1;
            st[3].s2 = r2s2;
        }
    }

    double l1s1, l1s2, r1s1, r1s2, l2s1, l2s2, r2s1, r2s2;
};

template <int Cascade>
struct HVXMultiFilter<Cascade>::RunCursor
{
    RunCursor (HVXMultiFilter& s, const DesignRun& r) noexcept
        : section (s), run (r), right (r.rightIsLeft ? r.left : r.right), states (s)
    {
    }

    forcedinline void filter (int frame, float& outLeft, float& outRight) noexcept
    {
        if (frame < run.numDesigned)
            states.filterWith (run.left.b0[frame], run.left.b1[frame], run.left.b2[frame], run.left.a1[frame],
                               run.left.a2[frame], right.b0[frame], right.b1[frame], right.b2[frame], right.a1[frame],
                               right.a2[frame], outLeft, outRight);
        else
            states.filterWith (section.leftCoefficients.b0, section.leftCoefficients.b1, section.leftCoefficients.b2,
                               section.leftCoefficients.a1, section.leftCoefficients.a2,
                               section.rightCoefficients.b0, section.rightCoefficients.b1, section.rightCoefficients.b2,
                               section.rightCoefficients.a1, section.rightCoefficients.a2, outLeft, outRight);
    }

    // Hands the states back to the section's stages.
    void finish() noexcept
    {
        states.finish (section);
    }

    HVXMultiFilter& section;
    const DesignRun& run;
    const HVXIIRFilter::CoefficientRun& right;
    LoopStates states;
};

extern template class HVXMultiFilter<0>;
extern template class HVXMultiFilter<1>;
