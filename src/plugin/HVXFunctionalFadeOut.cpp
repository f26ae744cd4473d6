#include "plugin/HVXFunctionalFadeOut.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <utility>

HVXFunctionalFadeOut::State HVXFunctionalFadeOut::getState() const noexcept
{
    if (faded)
        return fadeOutRequested ? State::silent : State::fadingIn;

    return fadeOutRequested ? State::fadingOut : State::playing;
}

void HVXFunctionalFadeOut::setState (State newState) noexcept
{
    faded = newState == State::silent || newState == State::fadingIn;
    fadeOutRequested = newState == State::fadingOut || newState == State::silent;
}

bool HVXFunctionalFadeOut::requestFadeOut() noexcept
{
    if (getState() == State::silent)
        return false;

    setState (State::fadingOut);
    fadePosition = 0;
    return true;
}

bool HVXFunctionalFadeOut::requestFadeIn() noexcept
{
    if (getState() == State::playing)
        return false;

    setState (State::fadingIn);
    fadePosition = 0;
    return true;
}

int HVXFunctionalFadeOut::getFadeLengthSamples() const noexcept
{
    return std::max (0, (int) (fadeTime * sampleRate));
}

float HVXFunctionalFadeOut::gainAt (State state, int position, int fadeLength) const noexcept
{
    // A zero-length fade (a rate too low to hold one sample of it) jumps straight to its end.
    if (state == State::fadingOut)
        return fadeLength > 0 ? std::clamp (1.0f - (float) position / (float) fadeLength, 0.0f, 1.0f) : 0.0f;

    if (position < fadeInDelaySamples)
        return 0.0f;

    return fadeLength > 0 ? std::clamp ((float) (position - fadeInDelaySamples) / (float) fadeLength, 0.0f, 1.0f)
                          : 1.0f;
}

void HVXFunctionalFadeOut::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    const auto numFadedChannels = std::min (numChannels, 2);
    const auto fadeLength = getFadeLengthSamples();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto state = getState();

        if (state == State::playing)
            return;

        if (state == State::silent)
        {
            for (int channel = 0; channel < numFadedChannels; ++channel)
                juce::FloatVectorOperations::clear (channels[channel] + i, numSamples - i);

            return;
        }

        const auto gain = gainAt (state, fadePosition, fadeLength);

        for (int channel = 0; channel < numFadedChannels; ++channel)
            channels[channel][i] *= gain;

        ++fadePosition;

        if (state == State::fadingOut && fadePosition >= fadeLength)
        {
            setState (State::silent);
            fadeOutComplete = true;
        }
        else if (state == State::fadingIn && fadePosition >= fadeLength + fadeInDelaySamples)
        {
            setState (State::playing);
            fadeOutComplete = false;
        }
    }
}

bool HVXFunctionalFadeOut::takeFadeOutComplete() noexcept
{
    return std::exchange (fadeOutComplete, false);
}
