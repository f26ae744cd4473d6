#pragma once

#include "dsp/HVXIIRFilter.h"
#include "dsp/HVXStereoBiquadDesign.h"

#include <array>
#include <cstddef>

// The running half of a stereo biquad section (HVXMultiFilter): both channels' coefficient
// records, the stages that read them (one per channel, or two in series with Cascade 1) and the
// loops that filter frames through them, with the records or with a run designed ahead.
//
// The section designs the records; everything here only reads them. The loops keep the stage
// states in locals so that they stay in registers, and advance both channels (and both stages)
// in one loop so that their independent recursions overlap; each loop takes the same steps, in
// the same order, as one stage's processSample would, so every way of running gives the same bits.
template <int Cascade>
class HVXStereoBiquadStages
{
public:
    static_assert (Cascade == 0 || Cascade == 1, "a section runs one or two biquads per channel");

    using Coefficients = HVXIIRFilter::Coefficients;
    using Stage = HVXIIRFilter::Stage;
    using DesignRun = HVXStereoBiquadDesign::Run;

    static constexpr int numRunningStages = Cascade == 0 ? 2 : 4;

    HVXStereoBiquadStages() noexcept = default;

    // The stages refer to this object's own records, so a copy would read another section's.
    HVXStereoBiquadStages (const HVXStereoBiquadStages&) = delete;
    HVXStereoBiquadStages& operator= (const HVXStereoBiquadStages&) = delete;

    const Coefficients& leftCoefficients() const noexcept { return leftRecord; }
    const Coefficients& rightCoefficients() const noexcept { return rightRecord; }

    // Left and right first stages, then left and right second stages (Cascade 1 only).
    const std::array<Stage, 4>& stages() const noexcept { return runningStages; }

    // Every running stage takes the order of its record as its own and clears its states.
    void resetStates() noexcept
    {
        for (int i = 0; i < numRunningStages; ++i)
            runningStages[(size_t) i].clear();
    }

    // Frame `frame` of a run through the stages, with the run's design for it while the run has
    // one and the records after that.
    forcedinline void processRunFrame (const DesignRun& run, int frame, float& left, float& right) noexcept
    {
        if (frame < run.numDesigned)
        {
            const auto& l = run.left;
            const auto& r = run.rightIsLeft ? run.left : run.right;
            left = (float) step (runningStages[0], l.b0[frame], l.b1[frame], l.b2[frame], l.a1[frame], l.a2[frame],
                                 (double) left);
            right = (float) step (runningStages[1], r.b0[frame], r.b1[frame], r.b2[frame], r.a1[frame], r.a2[frame],
                                  (double) right);

            if constexpr (Cascade == 1)
            {
                left = (float) step (runningStages[2], l.b0[frame], l.b1[frame], l.b2[frame], l.a1[frame], l.a2[frame],
                                     (double) left);
                right = (float) step (runningStages[3], r.b0[frame], r.b1[frame], r.b2[frame], r.a1[frame], r.a2[frame],
                                      (double) right);
            }
        }
        else
        {
            processWithStages (left, right);
        }
    }

    // Frames `first` .. first + numFrames - 1 of a run through the stages, frame by frame as
    // processRunFrame takes them, the samples of the n-th at left[n * stride] and right[n * stride].
    // Defined here so that a section's block loop can inline it.
    void processRunFrames (const DesignRun& run, int first, float* left, float* right, std::ptrdiff_t stride,
                           int numFrames) noexcept
    {
        RunCursor cursor (*this, run);

        for (int i = 0; i < numFrames; ++i)
            cursor.filter (first + i, left[i * stride], right[i * stride]);

        cursor.finish();
    }

    // A section's stage states taken into locals for a loop (so that they stay in registers), each
    // frame filtered with the coefficients given (filterWith), the states handed back by finish.
    struct LoopStates;

    // One section's part in a loop over the frames of a run that an engine writes itself: its
    // LoopStates, each frame filtered (filter) as processRunFrame filters it.
    struct RunCursor;

    // processRunFrames (from frame 0) for two sections in series on the same samples: `b` filters
    // what `a` gave, one frame behind it, so that the two recursions are in flight together. Each
    // section still takes every frame in order from the input it has when they run one after the other.
    static void processRunFramesInSeries (HVXStereoBiquadStages& a, const DesignRun& runA, HVXStereoBiquadStages& b,
                                          const DesignRun& runB, float* left, float* right, std::ptrdiff_t stride,
                                          int numFrames) noexcept;

    // processRunFrames (from frame 0) for two different sections, each on its own samples, side by side.
    static void processRunFramesOfTwo (HVXStereoBiquadStages& a, const DesignRun& runA, float* leftA, float* rightA,
                                       HVXStereoBiquadStages& b, const DesignRun& runB, float* leftB, float* rightB,
                                       std::ptrdiff_t stride, int numFrames) noexcept;

    // One frame through the stages with the records as they stand: what a section does for a frame
    // that needs no design.
    forcedinline void processFrameWithRecords (float& left, float& right) noexcept { processWithStages (left, right); }

protected:
    ~HVXStereoBiquadStages() = default;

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

    forcedinline void processWithStages (float& left, float& right) noexcept
    {
        // The stages read the section's own records (first stages left and right, then second).
        const auto& l = leftRecord;
        const auto& r = rightRecord;
        left = (float) step (runningStages[0], l.b0, l.b1, l.b2, l.a1, l.a2, (double) left);
        right = (float) step (runningStages[1], r.b0, r.b1, r.b2, r.a1, r.a2, (double) right);

        if constexpr (Cascade == 1)
        {
            left = (float) step (runningStages[2], l.b0, l.b1, l.b2, l.a1, l.a2, (double) left);
            right = (float) step (runningStages[3], r.b0, r.b1, r.b2, r.a1, r.a2, (double) right);
        }
    }

    // A block through the stages with the records as they stand, both channels in one loop.
    // Defined here so that a section's block loop can inline it.
    void processWithRecords (float* left, float* right, int numSamples) noexcept;

    // A change of order (first to second order or back) leaves states that mean nothing to the new
    // recurrence; a type change within one order keeps them, which keeps the sound continuous.
    void clearStatesOfChangedOrder() noexcept
    {
        for (int i = 0; i < numRunningStages; ++i)
            if (runningStages[(size_t) i].order != runningStages[(size_t) i].coefficients.order)
                runningStages[(size_t) i].clear();
    }

    // The records the section designs, and the stages that read them.
    Coefficients leftRecord;
    Coefficients rightRecord;
    std::array<Stage, 4> runningStages { Stage (leftRecord), Stage (rightRecord), Stage (leftRecord),
                                         Stage (rightRecord) };
};

template <int Cascade>
struct HVXStereoBiquadStages<Cascade>::LoopStates
{
    explicit LoopStates (const HVXStereoBiquadStages& s) noexcept
        : l1s1 (s.runningStages[0].s1), l1s2 (s.runningStages[0].s2), r1s1 (s.runningStages[1].s1),
          r1s2 (s.runningStages[1].s2), l2s1 (s.runningStages[2].s1), l2s2 (s.runningStages[2].s2),
          r2s1 (s.runningStages[3].s1), r2s2 (s.runningStages[3].s2)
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
    void finish (HVXStereoBiquadStages& section) noexcept
    {
        auto& st = section.runningStages;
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
struct HVXStereoBiquadStages<Cascade>::RunCursor
{
    RunCursor (HVXStereoBiquadStages& s, const DesignRun& r) noexcept
        : section (s), run (r), right (r.rightIsLeft ? r.left : r.right), states (s)
    {
    }

    forcedinline void filter (int frame, float& outLeft, float& outRight) noexcept
    {
        if (frame < run.numDesigned)
        {
            states.filterWith (run.left.b0[frame], run.left.b1[frame], run.left.b2[frame], run.left.a1[frame],
                               run.left.a2[frame], right.b0[frame], right.b1[frame], right.b2[frame], right.a1[frame],
                               right.a2[frame], outLeft, outRight);
        }
        else
        {
            const auto& l = section.leftRecord;
            const auto& r = section.rightRecord;
            states.filterWith (l.b0, l.b1, l.b2, l.a1, l.a2, r.b0, r.b1, r.b2, r.a1, r.a2, outLeft, outRight);
        }
    }

    // Hands the states back to the section's stages.
    void finish() noexcept { states.finish (section); }

    HVXStereoBiquadStages& section;
    const DesignRun& run;
    const HVXIIRFilter::CoefficientRun& right;
    LoopStates states;
};

template <int Cascade>
inline void HVXStereoBiquadStages<Cascade>::processWithRecords (float* left, float* right, int numSamples) noexcept
{
    // Coefficients and states live in registers for the whole run.
    const auto& l = leftRecord;
    const auto& r = rightRecord;
    const auto lb0 = l.b0, lb1 = l.b1, lb2 = l.b2, la1 = l.a1, la2 = l.a2;
    const auto rb0 = r.b0, rb1 = r.b1, rb2 = r.b2, ra1 = r.a1, ra2 = r.a2;

    LoopStates states (*this);

    for (int i = 0; i < numSamples; ++i)
        states.filterWith (lb0, lb1, lb2, la1, la2, rb0, rb1, rb2, ra1, ra2, left[i], right[i]);

    states.finish (*this);
}

extern template class HVXStereoBiquadStages<0>;
extern template class HVXStereoBiquadStages<1>;
