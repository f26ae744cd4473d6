#pragma once

#include <atomic>
#include <cstdint>

// The linear ramp of a parameter's normalised value. A host block's worth of value change is spread
// over the block: the node sets the ramp length when it prepares, value changes ask for new targets
// (from the host's thread or the message thread), and the audio thread advances the ramp a block at
// a time.
//
// The ramp has one owner, the thread that advances it (skip). Every other thread only hands it
// requests, each one word stored atomically: a new target, or a jump (current value and target
// become the value). The owner takes the newest requests at the start of its next skip, in the
// order they were made, and alone writes the ramp's state; so a host's value change can never tear
// a ramp that the audio thread is advancing. The state is published in relaxed atomics for readers
// on other threads, who may see it one block old.
class HVXParameterRamp
{
public:
    HVXParameterRamp() = default;

    // Any thread: sets the ramp length to floor(rampLengthInSeconds * sampleRate) steps and asks
    // for any ramp to end at its newest target.
    void reset (double sampleRate, double rampLengthInSeconds) noexcept;

    // Any thread: asks for the ramp to end at `value` (current value and target become it).
    void setCurrentAndTargetValue (float value) noexcept;

    // Any thread: asks for a ramp from the value reached to `value` over the ramp length (or a jump
    // there when the length is below one step). A target approximately equal to the one in force
    // when the owner takes it changes nothing, so a repeated value neither restarts nor lengthens a
    // running ramp.
    void setTargetValue (float value) noexcept;

    // Owner: takes the requests made since the last call, advances the ramp by `numSamples` and
    // answers the value reached; 0 takes the requests and reads without advancing.
    float skip (int numSamples) noexcept;

    // The ramp's state as the owner last left it.
    float getCurrentValue() const noexcept { return current.load (std::memory_order_relaxed); }
    float getTargetValue() const noexcept { return target.load (std::memory_order_relaxed); }
    int getCountdown() const noexcept { return countdown.load (std::memory_order_relaxed); }
    bool isSmoothing() const noexcept { return getCountdown() > 0; }

    int getStepsToTarget() const noexcept { return stepsToTarget.load (std::memory_order_relaxed); }

private:
    // A request: the value's bits in the low word, its sequence number (never 0) in the high word.
    using Request = std::uint64_t;

    Request makeRequest (float value) noexcept;
    static float valueOf (Request request) noexcept;
    static std::uint32_t sequenceOf (Request request) noexcept;
    bool isNewerThanTaken (std::uint32_t sequence) const noexcept;
    float getNewestTarget() const noexcept;

    void takeRequests() noexcept;
    void jumpTo (float value) noexcept;
    void rampTo (float value) noexcept;

    // Requests, written by any thread.
    std::atomic<std::uint32_t> nextSequence { 1 };
    std::atomic<Request> targetRequest { 0 };
    std::atomic<Request> jumpRequest { 0 };
    std::atomic<int> stepsToTarget { 0 };

    // The owner's state: written by the owner only.
    std::uint32_t takenSequence = 0;
    std::atomic<float> current { 0.0f };
    std::atomic<float> target { 0.0f };
    std::atomic<int> countdown { 0 };
    std::atomic<float> step { 0.0f };
};
