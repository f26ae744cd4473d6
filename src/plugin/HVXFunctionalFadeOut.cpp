/*
 * Scales up to two channels of each block by a fade gain and moves a four-state machine on as the
 * samples pass. A request sets the state and rewinds the shared position; process then counts that
 * position up to the end of the ramp, changes state there and treats the rest of the block in the
 * new state. The completion mark set on reaching silence stays until it is taken or a fade-in
 * finishes.
 */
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

// The inverse of getState: fadingIn, for example, sets faded and clears fadeOutRequested. Both
// flags are written for each state, so none is left over from the previous one.
void HVXFunctionalFadeOut::setState (State newState) noexcept
{
    faded = newState == State::silent || newState == State::fadingIn;
    fadeOutRequested = newState == State::fadingOut || newState == State::silent;
}

bool HVXFunctionalFadeOut::requestFadeOut() noexcept
{
    // Silence is left as it is, and the false tells the caller that this request will lead to no
    // new completion mark.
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

    // A fade-in that is already running starts over too, with its delay.
    setState (State::fadingIn);
    fadePosition = 0;
    return true;
}

// A length of 0 is valid: process then changes state without ramping a sample, and applyRamp,
// which divides by the length, is not called.
int HVXFunctionalFadeOut::getFadeLengthSamples() const noexcept
{
    return std::max (0, (int) (fadeTime * sampleRate));
}

void HVXFunctionalFadeOut::applyRamp (float* const* channels, int numChannels, int start, int numSamples,
                                      int rampStart, int fadeLength, bool rising) noexcept
{
    // Each gain is computed from its own position rather than accumulated, so that the ramp ends
    // exactly where it should however the blocks fall; the loop has no branch and vectorises.
    const auto length = (float) fadeLength;

    // With L = 1764, sample 441 gets 1 - 0.25 = 0.75 when falling and 0 + 0.25 when rising.
    const auto offset = rising ? 0.0f : 1.0f;
    const auto sign = rising ? 1.0f : -1.0f;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = channels[channel] + start;

        for (int i = 0; i < numSamples; ++i)
            samples[i] *= std::clamp (offset + sign * ((float) (rampStart + i) / length), 0.0f, 1.0f);
    }
}

void HVXFunctionalFadeOut::clearChannels (float* const* channels, int numChannels, int start, int numSamples) noexcept
{
    for (int channel = 0; channel < numChannels; ++channel)
        juce::FloatVectorOperations::clear (channels[channel] + start, numSamples);
}

void HVXFunctionalFadeOut::process (float* const* channels, int numChannels, int numSamples) noexcept
{
    const auto numFadedChannels = std::min (numChannels, 2);
    const auto fadeLength = getFadeLengthSamples();
    auto done = 0;

    // The block is walked in runs that each lie in one state and one part of a ramp.
    while (done < numSamples)
    {
        const auto remaining = numSamples - done;

        switch (getState())
        {
            case State::playing:
                return;

            case State::silent:
                clearChannels (channels, numFadedChannels, done, remaining);
                return;

            case State::fadingOut:
            {
                // The run can be negative: if the prepared rate drops during a fade, the position
                // may already lie past the new length, as 1764 - 1800 = -36. No sample is ramped
                // then and the state just moves on.
                const auto run = std::min (remaining, fadeLength - fadePosition);

                if (run > 0)
                {
                    applyRamp (channels, numFadedChannels, done, run, fadePosition, fadeLength, false);
                    fadePosition += run;
                    done += run;
                }

                // The loop goes round again for what is left. With L = 1764, position 1600 and a
                // block of 512, the first 164 samples are ramped and the silent state clears the
                // other 348.
                if (fadePosition >= fadeLength)
                {
                    setState (State::silent);
                    fadeOutComplete = true;
                }

                break;
            }

            case State::fadingIn:
            {
                if (fadePosition < fadeInDelaySamples)
                {
                    const auto run = std::min (remaining, fadeInDelaySamples - fadePosition);
                    clearChannels (channels, numFadedChannels, done, run);
                    fadePosition += run;
                    done += run;
                    break;
                }

                // In a fade-in the position counts the delay and the ramp together. With D = 100
                // and L = 1764 the ramp starts at position 100 with gain 0 and ends at 1864.
                const auto run = std::min (remaining, fadeLength + fadeInDelaySamples - fadePosition);

                if (run > 0)
                {
                    applyRamp (channels, numFadedChannels, done, run, fadePosition - fadeInDelaySamples, fadeLength, true);
                    fadePosition += run;
                    done += run;
                }

                if (fadePosition >= fadeLength + fadeInDelaySamples)
                {
                    setState (State::playing);
                    // A completion mark that nobody took during the silence is dropped here, so it
                    // can't be mistaken for that of a later fade-out.
                    fadeOutComplete = false;
                }

                break;
            }
        }
    }
}

bool HVXFunctionalFadeOut::takeFadeOutComplete() noexcept
{
    return std::exchange (fadeOutComplete, false);
}
