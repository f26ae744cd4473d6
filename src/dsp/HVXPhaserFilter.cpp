#include "dsp/HVXPhaserFilter.h"

#include "dsp/HVXCopyRelaxed.h"

namespace
{
struct VariantShape
{
    juce::uint64 numStages;
    float polarity;
};

constexpr std::array<VariantShape, HVXPhaserFilter::numVariants> variantShapes { {
    { 2, 1.0f }, { 4, 1.0f }, { 6, 1.0f }, { 8, 1.0f },
    { 2, -1.0f }, { 4, -1.0f }, { 6, -1.0f }, { 8, -1.0f },
} };

constexpr float dcBlockerFrequency = 5.0f;
} // namespace

HVXPhaserFilter::HVXPhaserFilter() = default;

void HVXPhaserFilter::prepare (float newSampleRate, float newBlockSize)
{
    HVXDSPBase<1>::prepare (newSampleRate, newBlockSize);

    maxFrequency = halfSampleRate * 0.99f;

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
    dcBlocker.setParameters (HVXIIRFilter::HighPass1, dcBlockerFrequency, 0.70710677f, 0.0f, 0.0f, true);
}

void HVXPhaserFilter::setVariant (int newVariant) noexcept
{
    newVariant = juce::jlimit (0, numVariants - 1, newVariant);
    const bool changed = newVariant != variant.load (std::memory_order_relaxed);

    if (changed)
    {
        variant.store (newVariant, std::memory_order_relaxed);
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
    if (&source == this)
        return;

    // The DC blocker carries the rate and block size the source was prepared with.
    dcBlocker.copyFrom (source.dcBlocker);
    HVXDSPBase<1>::prepare (dcBlocker.sampleRate, dcBlocker.blockSize);
    maxFrequency = halfSampleRate * 0.99f;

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
