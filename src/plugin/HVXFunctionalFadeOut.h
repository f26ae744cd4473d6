#pragma once

#include "dsp/HVXDSPBase.h"

// The processor's output fade, which surrounds every preset and state load: the output ramps down
// to silence, processing is suspended while the state is swapped, and the output ramps back up once
// a silence as long as the processor's latency has passed, so that no audio of the half-swapped
// state is heard and the new state starts without a click.
//
// Two flags make four states:
//
//   faded  fadeOutRequested  state       gain of sample n (n = fadePosition)
//   false  false             Playing     untouched
//   false  true              FadingOut   1 - n / L, then Silent
//   true   true              Silent      0
//   true   false             FadingIn    0 while n < D, then (n - D) / L, then Playing
//
// with L = trunc(fadeTime x prepared sample rate) (1764 samples at 44.1 kHz, 1920 at 48 kHz) and
// D = fadeInDelaySamples. The control side (requestFadeOut, requestFadeIn) runs under the
// processor's callback lock, which the plug-in wrapper holds around each block, so the audio side
// never sees a state half written.
class HVXFunctionalFadeOut : public HVXDSPBase<0>
{
public:
    enum class State
    {
        playing,
        fadingOut,
        silent,
        fadingIn
    };

    HVXFunctionalFadeOut() = default;

    // Preparing (HVXDSPBase::prepare) only takes the new rate and block size; the fade goes on from
    // where it is.

    State getState() const noexcept;

    // Unless Silent: FadingOut from full level, also restarting a fade-out that runs and turning a
    // fade-in around. Answers whether a fade-out was started.
    bool requestFadeOut() noexcept;

    // Unless Playing: FadingIn from silence. Answers whether a fade-in was started.
    bool requestFadeIn() noexcept;

    // The fade length L in samples at the prepared rate.
    int getFadeLengthSamples() const noexcept;

    // The audio side: applies the fade to channels 0 and 1 (those that exist) of the block and
    // moves the state on, sample by sample. Allocates nothing.
    void process (float* const* channels, int numChannels, int numSamples) noexcept;

    // Whether a fade-out reached silence since the last call; clears the mark.
    bool takeFadeOutComplete() noexcept;

    void setFadeInDelaySamples (int numSamples) noexcept { fadeInDelaySamples = numSamples; }
    int getFadeInDelaySamples() const noexcept { return fadeInDelaySamples; }
    int getFadePosition() const noexcept { return fadePosition; }
    float getFadeTime() const noexcept { return fadeTime; }
    bool isFadeOutComplete() const noexcept { return fadeOutComplete; }

private:
    void setState (State newState) noexcept;
    static void applyRamp (float* const* channels, int numChannels, int start, int numSamples,
                           int rampStart, int fadeLength, bool rising) noexcept;
    static void clearChannels (float* const* channels, int numChannels, int start, int numSamples) noexcept;

    bool faded = false;
    bool fadeOutRequested = false;
    bool fadeOutComplete = false;
    int fadePosition = 0;
    float fadeTime = 0.04f;
    int fadeInDelaySamples = 0;
};
