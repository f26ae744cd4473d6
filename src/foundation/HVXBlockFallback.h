#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

// What a block that cannot run renders in place of its output. It is the one rule of the audio path
// for such a block, and every level that can meet one applies it: the graph (its sequence is being
// swapped on another thread, or it is not prepared), each node's run in the render sequence (the
// node is being prepared or released on another thread), the filter node (its processing is
// suspended for a state swap, or it is not prepared) and the processor (the host never prepared it).
//
// The rule: the block fades from the last sample the level let out to silence over a short ramp
// and is silent after it; the first block that runs again fades in from silence over the same
// ramp. So a block that cannot run is never the raw input (which skips the filter, the gains, the
// mix and the limiter) and never a click: the output glides to silence and back. The audio thread
// never waits for the change that stopped the block.
//
// One instance per level, owned by whoever renders that level's output. The audio thread alone
// calls renderInPlaceOfBlock and blockRendered and alone touches the fade's state; setSampleRate
// may come from any thread (a level is often prepared while its audio thread still falls back) and
// is taken up by the next of those calls. Nothing allocates or locks.
class HVXBlockFallback
{
public:
    // The channels whose last sample is remembered; channels beyond them fade from silence.
    static constexpr int maxChannels = 8;

    // The ramp of the fade to silence and of the fade back in.
    static constexpr double fadeSeconds = 0.002;
    static constexpr double defaultSampleRate = 44100.0;

    HVXBlockFallback() noexcept;

    // Any thread: the ramp is sized for this sample rate from the next block on (a rate that is no
    // positive number counts as the default). A fade in still to come stays due.
    void setSampleRate (double sampleRate) noexcept;

    // The block could not run: its channels get the fade from the last output to silence, then
    // silence. The buffer is marked clear once the whole block is silent.
    void renderInPlaceOfBlock (juce::AudioBuffer<float>& buffer) noexcept;
    void renderInPlaceOfBlock (float* const* channels, int numChannels, int numSamples) noexcept;

    // The block ran: after a block rendered by the rule it fades in from silence; its last samples
    // are remembered for a later fade to silence.
    void blockRendered (juce::AudioBuffer<float>& buffer) noexcept;
    void blockRendered (float* const* channels, int numChannels, int numSamples) noexcept;

    int getFadeLength() const noexcept { return fadeLength; }

    // How many blocks this level has rendered by the rule; any thread may read it.
    std::uint64_t getNumFallbackBlocks() const noexcept { return numFallbackBlocks.load (std::memory_order_relaxed); }

private:
    void rememberLastSamples (float* const* channels, int numChannels, int numSamples) noexcept;
    void takeSampleRate() noexcept;

    // A rate handed over by setSampleRate, 0 when none waits.
    std::atomic<double> pendingSampleRate { 0.0 };

    int fadeLength = 0;

    // The fade to silence: how far it has come (fadeLength once silent).
    int fadeOutPosition = 0;
    // The fade back in: how far it has come (fadeLength once at full level).
    int fadeInPosition = 0;

    std::array<float, maxChannels> lastSamples {};
    std::atomic<std::uint64_t> numFallbackBlocks { 0 };

    JUCE_DECLARE_NON_COPYABLE (HVXBlockFallback)
};
