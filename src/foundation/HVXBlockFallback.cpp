#include "foundation/HVXBlockFallback.h"

#include <cmath>

namespace
{
int fadeLengthFor (double sampleRate) noexcept
{
    const auto rate = sampleRate > 0.0 && std::isfinite (sampleRate) ? sampleRate : HVXBlockFallback::defaultSampleRate;
    return juce::jmax (1, (int) std::lround (rate * HVXBlockFallback::fadeSeconds));
}
} // namespace

HVXBlockFallback::HVXBlockFallback() noexcept
    : fadeLength (fadeLengthFor (defaultSampleRate)),
      fadeOutPosition (fadeLength),
      fadeInPosition (fadeLength)
{
}

void HVXBlockFallback::setSampleRate (double sampleRate) noexcept
{
    pendingSampleRate.store (sampleRate > 0.0 && std::isfinite (sampleRate) ? sampleRate : defaultSampleRate,
                             std::memory_order_release);
}

void HVXBlockFallback::takeSampleRate() noexcept
{
    const auto sampleRate = pendingSampleRate.exchange (0.0, std::memory_order_acquire);

    if (sampleRate <= 0.0)
        return;

    // A prepare often ends the cause of a fallback (an unprepared level): a fade in still to come
    // stays, so the first block after it does not start at full level from silence.
    const bool silent = fadeOutPosition >= fadeLength;
    const bool fadingIn = fadeInPosition < fadeLength;

    fadeLength = fadeLengthFor (sampleRate);
    fadeOutPosition = silent ? fadeLength : 0;
    fadeInPosition = fadingIn ? 0 : fadeLength;
}

void HVXBlockFallback::renderInPlaceOfBlock (juce::AudioBuffer<float>& buffer) noexcept
{
    takeSampleRate();

    // Silent from its first sample: the buffer may say so, which spares the levels after it work.
    if (fadeOutPosition >= fadeLength)
    {
        numFallbackBlocks.fetch_add (1, std::memory_order_relaxed);
        fadeInPosition = 0;
        buffer.clear();
        return;
    }

    renderInPlaceOfBlock (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples());
}

void HVXBlockFallback::renderInPlaceOfBlock (float* const* channels, int numChannels, int numSamples) noexcept
{
    takeSampleRate();
    numFallbackBlocks.fetch_add (1, std::memory_order_relaxed);

    // The ramp goes on from where an earlier block left it, so blocks shorter than the ramp glide too.
    const int start = fadeOutPosition;
    const int rampSamples = juce::jlimit (0, numSamples, fadeLength - start);

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = channels[channel];
        const float from = channel < maxChannels ? lastSamples[(size_t) channel] : 0.0f;

        for (int i = 0; i < rampSamples; ++i)
            samples[i] = from * (float) (fadeLength - (start + i + 1)) / (float) fadeLength;

        if (numSamples > rampSamples)
            juce::FloatVectorOperations::clear (samples + rampSamples, numSamples - rampSamples);
    }

    fadeOutPosition = start + rampSamples;

    if (fadeOutPosition >= fadeLength)
        lastSamples.fill (0.0f);

    // Whatever runs next starts from silence.
    fadeInPosition = 0;
}

void HVXBlockFallback::blockRendered (juce::AudioBuffer<float>& buffer) noexcept
{
    takeSampleRate();

    // A silent block stays marked silent: it needs no fade and leaves silence as its last samples;
    // a fade in still to come waits for the first block with sound.
    if (buffer.hasBeenCleared())
    {
        fadeOutPosition = 0;
        lastSamples.fill (0.0f);
        return;
    }

    blockRendered (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples());
}

void HVXBlockFallback::blockRendered (float* const* channels, int numChannels, int numSamples) noexcept
{
    takeSampleRate();

    if (fadeInPosition < fadeLength)
    {
        const int start = fadeInPosition;
        const int rampSamples = juce::jmin (numSamples, fadeLength - start);

        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < rampSamples; ++i)
                channels[channel][i] *= (float) (start + i) / (float) fadeLength;

        fadeInPosition = start + rampSamples;
    }

    fadeOutPosition = 0;
    rememberLastSamples (channels, numChannels, numSamples);
}

void HVXBlockFallback::rememberLastSamples (float* const* channels, int numChannels, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    for (int channel = 0; channel < juce::jmin (numChannels, maxChannels); ++channel)
    {
        // A sample that is no number would make the whole fade to silence none.
        const auto last = channels[channel][numSamples - 1];
        lastSamples[(size_t) channel] = std::isfinite (last) ? last : 0.0f;
    }
}
