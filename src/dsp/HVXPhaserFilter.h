#pragma once

#include "dsp/HVXDSPBase.h"
#include "dsp/HVXMonoTPTFilter.h"
#include "dsp/HVXMultiFilter.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

// The engine of the Phaser filter types: per channel a chain of 2, 4, 6 or 8 all-pass
// state-variable stages with positive or negative polarity, a feedback path from the chain's output
// to its input, a half-and-half mix of the dry input and the chain's output, and a fixed 5 Hz DC
// blocker at the output. Left and right run through separate stages, so the channels can sit at
// different frequencies.
//
// The filter node sets it up once per sub-block (setVariant, setFeedbackAmount, and setParameters
// of every active stage) and runs it frame by frame. The fields the response display reads from the
// message thread are atomics; copyFrom takes a display copy without racing the audio thread.
class HVXPhaserFilter : public HVXDSPBase<1>
{
public:
    static constexpr int maxStages = 8;
    static constexpr int numVariants = 8;

    HVXPhaserFilter();
    ~HVXPhaserFilter() override = default;

    HVXPhaserFilter (const HVXPhaserFilter&) = delete;
    HVXPhaserFilter& operator= (const HVXPhaserFilter&) = delete;

    // The base's part, maxFrequency, all sixteen stages, the feedback ramp at 0 and the DC blocker
    // (first-order high-pass at 5 Hz). The feedback memories are kept.
    void prepare (float newSampleRate, float newBlockSize) override;

    // Selects stage count and polarity: 0 to 3 give 2, 4, 6, 8 stages with polarity +1, 4 to 7 the
    // same with -1 (values outside 0 to 7 are clamped). A new variant clears all stages.
    void setVariant (int newVariant) noexcept;

    // The feedback amount (the filter node passes -0.99999 to 0.99999), by the setter convention.
    void setFeedbackAmount (float amount) noexcept;

    // Clears the integrator states of all sixteen stages and the DC blocker's states; the feedback
    // memories, the ramp and every parameter are kept.
    void resetStages() noexcept;

    // Runs one stereo frame through the phaser in place.
    void processSample (float& left, float& right) noexcept
    {
        const auto a = values[0].getNextValue();
        const auto xL = left;
        const auto xR = right;

        auto sL = feedbackLeft * a + xL;
        auto sR = feedbackRight * a + xR;

        const auto count = (size_t) numStages.load (std::memory_order_relaxed);

        for (size_t j = 0; j < count; ++j)
        {
            sL = stagesLeft[j].processSample (sL);
            sR = stagesRight[j].processSample (sR);
        }

        const auto sign = polarity.load (std::memory_order_relaxed);
        const auto wL = sL * sign;
        const auto wR = sR * sign;

        const auto yL = (xL + wL) * 0.5f;
        const auto yR = (xR + wR) * 0.5f;

        // The memory holds 0.975 of the wet signal plus (1 - 0.975, rounded to float) of the mix.
        feedbackLeft = feedbackWetShare * wL + feedbackMixShare * yL;
        feedbackRight = feedbackWetShare * wR + feedbackMixShare * yR;

        left = yL;
        right = yR;
        dcBlocker.processSamplePair (left, right);
    }

    // Processes a block in place, frame by frame exactly as processSample would, with the stages'
    // recomputed sets designed ahead in runs of frames side by side (stages that step alike share).
    void processBlock (float* left, float* right, int numSamples) noexcept;

    // Takes a copy of `source` for the response display: rate, variant, stage count, polarity,
    // feedback amount (as the ramp's value, no glide), every stage and the DC blocker. Feedback
    // memories start at 0. Safe to call on the message thread while the audio thread runs `source`.
    void copyFrom (const HVXPhaserFilter& source) noexcept;

    // The shares of the wet signal and of the mix in the feedback memory; the mix's is
    // 1 - 0.975 evaluated in single precision.
    static constexpr float feedbackWetShare = 0.975f;
    static constexpr float feedbackMixShare = 0.024999976f;
    static_assert (1.0f - feedbackWetShare == feedbackMixShare);

    // The stage Q's range: from a tenth of the Butterworth Q to two and a half times it, each
    // spelled as tuned; the skew puts 5 x the lowest at the middle of the control.
    static constexpr float lowestStageQ = 0.0707106814f;
    static constexpr float highestStageQ = 1.76776695f;
    static constexpr float stageQSkew = 0.386852801f;

    // The highest stage frequency as a share of half the sample rate.
    static constexpr float highestStageShareOfNyquist = 0.99f;

    float feedbackLeft = 0.0f;
    float feedbackRight = 0.0f;
    std::atomic<int> variant { -1 };
    std::atomic<juce::uint64> numStages { 0 };
    std::atomic<float> feedbackAmount { 0.0f };
    std::atomic<float> polarity { 1.0f };
    std::array<HVXMonoTPTFilter, maxStages> stagesLeft;
    std::array<HVXMonoTPTFilter, maxStages> stagesRight;
    HVXMultiFilter<0> dcBlocker;

    // Stage Q as a function of a 0..1 proportion.
    juce::NormalisableRange<float> qRange { lowestStageQ, highestStageQ, 0.0f, stageQSkew, false };

    // Highest stage frequency the set-up may use: 0.99 x half the sample rate after prepare.
    float maxFrequency = 1.0f;

    // Set when the variant or the feedback amount changes; the response display reads and clears it.
    std::atomic<bool> displayChanged { true };

private:
    static constexpr int runLength = HVXMonoTPTFilter::DesignRun::maxLength;

    // The stages' and the DC blocker's designs of the run of frames in progress.
    std::array<HVXMonoTPTFilter::DesignRun, maxStages> leftRuns, rightRuns;
    HVXMultiFilter<0>::DesignRun dcBlockerRun;

    void setUpDcBlocker() noexcept;
    void processRun (float* left, float* right, int numFrames) noexcept;

    template <bool anyDesigns>
    void processRunFrames (float* left, float* right, int numFrames, const float* feedbackRamp, size_t count,
                           const HVXMonoTPTFilter::DesignRun* const* leftRunFor,
                           const HVXMonoTPTFilter::DesignRun* const* rightRunFor) noexcept;
};
