/*
 * Runs stereo audio through two all-pass chains with a feedback loop, designing the filter sets
 * ahead for a short run of frames. processBlock cuts the block into runs, processRun works out the
 * feedback ramp and the designs, and processRunFrames does the audio before processRun closes the
 * designs. The setters pass their values through relaxed atomics and raise displayChanged on a
 * change, and copyFrom reads those atomics for the display. Until setVariant is called the stage
 * count is 0, so prepare alone does not give a working chain.
 */
#include "dsp/HVXPhaserFilter.h"

#include "dsp/HVXCopyRelaxed.h"
#include "dsp/HVXFilterConstants.h"

namespace
{
struct VariantShape
{
    juce::uint64 numStages;
    // Scales the chain's output before both the mix and the feedback memory, so -1 inverts the wet
    // signal in both places.
    float polarity;
};

// The variant number is the row index, so reordering rows changes what a stored number means: 5
// reads 4 stages with polarity -1. No count may exceed maxStages, which sizes the stage arrays.
constexpr std::array<VariantShape, HVXPhaserFilter::numVariants> variantShapes { {
    { 2, 1.0f },
    { 4, 1.0f },
    { 6, 1.0f },
    { 8, 1.0f },
    { 2, -1.0f },
    { 4, -1.0f },
    { 6, -1.0f },
    { 8, -1.0f },
} };

constexpr float dcBlockerFrequency = 5.0f;
} // namespace

HVXPhaserFilter::HVXPhaserFilter() = default;

void HVXPhaserFilter::prepare (float newSampleRate, float newBlockSize)
{
    HVXDSPBase<1>::prepare (newSampleRate, newBlockSize);

    // Needs the base prepared first, as it sets the rate: at 48 kHz the limit is 24000 x 0.99 =
    // 23760 Hz.
    maxFrequency = halfSampleRate * highestStageShareOfNyquist;

    for (auto& stage : stagesLeft)
        stage.prepare (newSampleRate, newBlockSize);

    for (auto& stage : stagesRight)
        stage.prepare (newSampleRate, newBlockSize);

    values[0].setImmediately (0.0f);

    dcBlocker.prepare (newSampleRate, newBlockSize);
    setUpDcBlocker();
}

void HVXPhaserFilter::setUpDcBlocker() noexcept
{
    dcBlocker.setParameters (HVXIIRFilter::ResponseType::HighPass1, dcBlockerFrequency, HVXFilterConstants::butterworthQ, 0.0f, 0.0f, true);
}

void HVXPhaserFilter::setVariant (int newVariant) noexcept
{
    newVariant = juce::jlimit (0, numVariants - 1, newVariant);
    // The variant starts at -1, outside the clamped range, so the first call counts as a change
    // whatever it selects.
    const bool changed = newVariant != variant.load (std::memory_order_relaxed);

    if (changed)
    {
        variant.store (newVariant, std::memory_order_relaxed);
        // Stages past the old count kept the states from when they last ran; going from 2 to 8
        // stages would otherwise bring six of them back with old signal.
        resetStages();
    }

    const auto& shape = variantShapes[(size_t) newVariant];
    numStages.store (shape.numStages, std::memory_order_relaxed);
    polarity.store (shape.polarity, std::memory_order_relaxed);

    // Raised after the fields it announces, so a display that takes it copies the new shape.
    if (changed)
        displayChanged.store (true, std::memory_order_release);
}

void HVXPhaserFilter::setFeedbackAmount (float amount) noexcept
{
    // Compared before the store below overwrites the old amount. The negated equality makes a NaN
    // count as a change.
    const bool changed = ! (amount == feedbackAmount.load (std::memory_order_relaxed));

    feedbackAmount.store (amount, std::memory_order_relaxed);
    setSmoothedValue (0, amount);

    if (changed)
        displayChanged.store (true, std::memory_order_release);
}

void HVXPhaserFilter::resetStages() noexcept
{
    for (auto& stage : stagesLeft)
        stage.reset();

    for (auto& stage : stagesRight)
        stage.reset();

    dcBlocker.resetStates();
}

void HVXPhaserFilter::copyFrom (const HVXPhaserFilter& source) noexcept
{
    // Copying onto itself would clear the feedback memories and end a running feedback glide.
    if (&source == this)
        return;

    // The DC blocker carries the rate and block size the source was prepared with.
    dcBlocker.copyFrom (source.dcBlocker);
    // Calls the base's prepare only; the stages take their state from the source's stages below.
    HVXDSPBase<1>::prepare (dcBlocker.getSampleRate(), dcBlocker.getBlockSize());
    maxFrequency = halfSampleRate * highestStageShareOfNyquist;

    // Keep the copy processable: its DC blocker is the one every phaser has.
    setUpDcBlocker();
    dcBlocker.updateCoefficients();

    for (size_t i = 0; i < (size_t) maxStages; ++i)
    {
        stagesLeft[i].copyFrom (source.stagesLeft[i]);
        stagesRight[i].copyFrom (source.stagesRight[i]);
    }

    hvx::copyRelaxed (variant, source.variant);
    hvx::copyRelaxed (numStages, source.numStages);
    hvx::copyRelaxed (polarity, source.polarity);
    hvx::copyRelaxed (feedbackAmount, source.feedbackAmount);
    values[0].setImmediately (feedbackAmount.load (std::memory_order_relaxed));

    feedbackLeft = 0.0f;
    feedbackRight = 0.0f;
}

void HVXPhaserFilter::processBlock (float* left, float* right, int numSamples) noexcept
{
    // The buffers in processRun hold runLength frames, so longer blocks must be split: 2 x
    // runLength + 3 frames give two full runs and one of 3. A count of 0 or less does nothing.
    for (int start = 0; start < numSamples; start += runLength)
        processRun (left + start, right + start, juce::jmin (runLength, numSamples - start));
}

void HVXPhaserFilter::processRun (float* left, float* right, int numFrames) noexcept
{
    float feedbackRamp[runLength];
    values[0].fillNextValues (feedbackRamp, numFrames);

    // Read once, so the designing, processing and finishing loops agree on the count; the run
    // pointers from this index on stay null.
    const auto count = (size_t) numStages.load (std::memory_order_relaxed);
    const HVXMonoTPTFilter::DesignRun* leftRunFor[maxStages] {};
    const HVXMonoTPTFilter::DesignRun* rightRunFor[maxStages] {};
    bool anyDesigns = false;

    // Each stage that recomputes designs its frames ahead, unless a stage before it in the same
    // chain (or the left stage at its place) stepped exactly alike and has the run already.
    using Run = HVXMonoTPTFilter::DesignRun;

    // Returns the run that holds the stage's sets: its own, or the twin's when both stepped alike.
    // The twin's run may itself be borrowed, so if left stages 0, 1 and 2 match, all three point
    // to leftRuns[0].
    const auto designAhead = [numFrames, &anyDesigns] (HVXMonoTPTFilter& stage, Run& run, const HVXMonoTPTFilter* twin,
                                                       const Run* twinRun) -> const Run* {
        if (stage.stepAhead (run, numFrames) == 0)
            return &run;

        // Set for a borrowed run too, since its frames must still be read set by set.
        anyDesigns = true;

        if (twin != nullptr && stage.takeRunOf (*twin, *twinRun, run))
            return twinRun;

        stage.designStepped (run);
        return &run;
    };

    // The order matters: each stage needs the result of the one before it, and right stage 0 needs
    // that of left stage 0.
    for (size_t j = 0; j < count; ++j)
    {
        leftRunFor[j] = designAhead (stagesLeft[j], leftRuns[j], j > 0 ? &stagesLeft[j - 1] : nullptr,
                                     j > 0 ? leftRunFor[j - 1] : nullptr);
        rightRunFor[j] = designAhead (stagesRight[j], rightRuns[j], j > 0 ? &stagesRight[j - 1] : &stagesLeft[0],
                                      j > 0 ? rightRunFor[j - 1] : leftRunFor[0]);
    }

    if (dcBlocker.designAhead (dcBlockerRun, numFrames) > 0)
        anyDesigns = true;

    // One recomputing stage, or the DC blocker alone, sends the whole run down the per-frame path;
    // the plain path is for runs where nothing recomputes.
    if (anyDesigns)
        processRunFrames<true> (left, right, numFrames, feedbackRamp, count, leftRunFor, rightRunFor);
    else
        processRunFrames<false> (left, right, numFrames, feedbackRamp, count, leftRunFor, rightRunFor);

    // Each stage finishes with the run it actually read, which may belong to another stage.
    for (size_t j = 0; j < count; ++j)
    {
        stagesLeft[j].finishRun (*leftRunFor[j]);
        stagesRight[j].finishRun (*rightRunFor[j]);
    }

    dcBlocker.finishRun (dcBlockerRun);
}

template <bool anyDesigns>
void HVXPhaserFilter::processRunFrames (float* left, float* right, int numFrames, const float* feedbackRamp, size_t count,
                                        const HVXMonoTPTFilter::DesignRun* const* leftRunFor,
                                        const HVXMonoTPTFilter::DesignRun* const* rightRunFor) noexcept
{
    const auto sign = polarity.load (std::memory_order_relaxed);

    for (int i = 0; i < numFrames; ++i)
    {
        // processSample's steps, with each stage's set for the frame.
        const auto a = feedbackRamp[i];
        const auto xL = left[i];
        const auto xR = right[i];

        // The memories hold the previous frame's result, which makes the loop one frame long and
        // carries it across runs and blocks.
        auto sL = feedbackLeft * a + xL;
        auto sR = feedbackRight * a + xR;

        for (size_t j = 0; j < count; ++j)
        {
            if constexpr (anyDesigns)
            {
                sL = stagesLeft[j].processRunFrame (*leftRunFor[j], i, sL);
                sR = stagesRight[j].processRunFrame (*rightRunFor[j], i, sR);
            }
            else
            {
                sL = stagesLeft[j].processSample (sL);
                sR = stagesRight[j].processSample (sR);
            }
        }

        const auto wL = sL * sign;
        const auto wR = sR * sign;

        const auto yL = (xL + wL) * 0.5f;
        const auto yR = (xR + wR) * 0.5f;

        // Taken before the DC blocker, which therefore stays outside the loop. With x = 0 and w =
        // 1, y is 0.5 and the memory about 0.975 + 0.0125 = 0.9875.
        feedbackLeft = feedbackWetShare * wL + feedbackMixShare * yL;
        feedbackRight = feedbackWetShare * wR + feedbackMixShare * yR;

        left[i] = yL;
        right[i] = yR;

        if constexpr (anyDesigns)
            dcBlocker.processRunFrame (dcBlockerRun, i, left[i], right[i]);
        else
            dcBlocker.processFrameWithRecords (left[i], right[i]);
    }
}
