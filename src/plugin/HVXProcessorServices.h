#pragma once

#include "plugin/HVXFunctionalFadeOut.h"
#include "foundation/HVXProcessorAccess.h"
#include "plugin/HVXProfilingCounter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class HVXThreadPoolJobBase;

// The services a processor offers through HVXProcessorInterface besides its managers: the output
// fade around state swaps, CPU load and profiling, the host tempo and play-position jumps, the
// launch of the update check, and the two switches of the audio callback (output clamp, MIDI output
// from the graph). The processor owns one and forwards the interface's service calls to it; its
// audio callback calls the audio-side operations below at their places in the block.
//
// The fade operations change the fade only under the audio processor's callback lock, which the
// plug-in wrapper holds around each block, so they fall between blocks. The switches and the values
// read by getHostBpm and didPlayPositionJump are single atomics written by one side and read by the
// other; a change takes effect at the next block.
class HVXProcessorServices : public HVXProcessorAccess
{
public:
    // Creates the update-check job for a processor. The update check supplies it; without one,
    // launchUpdateCheck queues nothing.
    using UpdateCheckJobFactory = std::function<std::shared_ptr<HVXThreadPoolJobBase> (HVXProcessorInterface*)>;

    // How fadeOutAndWait waits for the audio callback to reach silence: it is handed the completion
    // flag and the longest wait in milliseconds, and answers whether the flag was raised, taking it
    // down when it was. The default polls the flag (pollForCompletion) up to the limit; a test
    // installs one that sees the limit and decides how long to wait, so that nothing it checks
    // depends on how long the machine takes.
    //
    // The audio callback only raises the flag: signalling an event would take the event's lock and
    // can enter the kernel on the audio thread.
    using FadeOutWaiter = std::function<bool (std::atomic<bool>& fadeOutFinished, int waitLimitMs)>;

    // `processor` is the processor served: its audio processor's callback lock guards the fade and
    // its thread-pool manager runs the update check.
    explicit HVXProcessorServices (HVXProcessorInterface* processor, UpdateCheckJobFactory updateCheckJobFactory = {});
    ~HVXProcessorServices();

    //==============================================================================
    // The services of HVXProcessorInterface.

    // Ends a suspension of processing and a silencing by the fade (always) and, unless the fade is
    // Playing, fades the output back in: silence for the fade-in delay (the latency), then a ramp up over the fade length.
    void resumeWithFadeIn();

    // Unless the fade is already Silent, starts a fade-out from full level. Then, on any thread but
    // the audio thread and only once audio has run, waits (through the fade-out waiter) at most
    // maxFadeOutWaitMs for the audio callback to reach silence, and suspends processing, whether the
    // silence came in time or not (so what follows is prepared here, never on the audio thread).
    // On the audio thread it returns at once: nothing there may wait, and the fade it waited for
    // would be its own.
    // A completion signalled earlier (by a fade-out whose wait timed out, or one started on the
    // audio thread) is discarded when a new fade-out starts, so that it can never end this wait
    // while the output is still audible.
    void fadeOutAndWait();

    // Off the audio thread, for work the audio thread handed over: lets a fade-out already under
    // way finish (starting one only when the output is audible and no fade-out runs) and waits for
    // it as fadeOutAndWait does. Processing goes on: the caller suspends it, under the callback
    // lock, once it knows the work is still its own.
    void settle();

    // Whether the calling thread is the audio thread: inside the processor's audio callback, or the
    // thread that ran the latest block when that is not the message thread (a host that loads a
    // state on its audio thread between two blocks).
    bool isOnAudioThread() const noexcept;

    float getCpuLoad() const noexcept { return profilingCounter.getCpuLoad(); }
    void setProfilingEnabled (bool enabled) noexcept { profilingCounter.setProfilingEnabled (enabled); }

    // The host tempo of the latest block that reported one; 120 until then.
    float getHostBpm() const noexcept { return hostBpm.load (std::memory_order_relaxed); }

    // Whether, in the latest block, the host's play position did not continue from the block before.
    bool didPlayPositionJump() const noexcept { return playPositionJumped.load (std::memory_order_relaxed); }

    // Replaces how fadeOutAndWait waits; an empty waiter restores the default. Message thread,
    // while no fade-out waits.
    void setFadeOutWaiter (FadeOutWaiter waiter);

    // Queues the update-check job on its worker pool, with no start or finish message, and returns
    // at once.
    void launchUpdateCheck();

    void setClampOversampledOutput (bool shouldClamp) noexcept { clampOversampledOutput.store (shouldClamp, std::memory_order_relaxed); }
    bool isClampingOversampledOutput() const noexcept { return clampOversampledOutput.load (std::memory_order_relaxed); }

    // When on, the audio callback replaces the host's MIDI by the MIDI its internal graph produced.
    void setMidiOutputFromGraph (bool shouldUseGraphMidi) noexcept { midiOutputFromGraph.store (shouldUseGraphMidi, std::memory_order_relaxed); }
    bool isMidiOutputFromGraph() const noexcept { return midiOutputFromGraph.load (std::memory_order_relaxed); }

    //==============================================================================
    // The audio side, in the order the audio callback uses it.

    // From prepareToPlay: prepares the fade for the host rate and block size and resets the load
    // measurement.
    void prepare (double sampleRate, int blockSize);

    // At the start of every host callback (processed or bypassed): remembers the audio thread.
    void noteAudioThread() noexcept { audioThread.store (std::this_thread::get_id(), std::memory_order_relaxed); }

    // At the start of every host block, before its first piece: clears the jump mark, which then
    // describes the host block (a block the host sent longer than announced runs in pieces).
    void beginHostBlock() noexcept { playPositionJumped.store (false, std::memory_order_relaxed); }

    // At the start of every block or piece: marks that audio has run, takes the tempo from the play
    // head when it reports one, and starts timing the block when profiling is on.
    void beginBlock (juce::AudioPlayHead* playHead) noexcept;

    // The fade-in after a resume keeps the output silent for this many samples (the latency).
    void setFadeInDelaySamples (int numSamples) noexcept { outputFade.setFadeInDelaySamples (numSamples); }

    // Once per host block, with its whole length (the pieces of a longer block all see the host's
    // one position): while the host plays, compares the block's position with where the previous
    // playing block ended. When the host position is not negative and the previous end lies more
    // than a block length away from it, the block is marked as a jump and the answer is true (the
    // caller then resets its graph). Nothing happens while the host is stopped or without a play
    // head.
    bool checkPlayPositionJump (juce::AudioPlayHead* playHead, int numSamples) noexcept;

    // Clamps channels 0 and 1 to -0.999..0.999 when the switch is on and oversampling is active
    // (oversamplingFactor 2 or more).
    void clampOutput (juce::AudioBuffer<float>& buffer, int numSamples, int oversamplingFactor) const noexcept;

    // Applies the fade to channels 0 and 1. When a fade-out reached silence in this block, raises
    // the completion flag that fadeOutAndWait polls and marks the processing as silenced until
    // resumeWithFadeIn. The audio thread does not suspend the processor itself (that takes the
    // callback lock): the waiting fadeOutAndWait does, on the thread that loads.
    //
    // While silenced, the audio callback clears its block and runs nothing else, so that a state
    // swap never meets running audio even when no wait suspended the processor (a fade-out
    // started on the audio thread, or a wait that gave up before the audio reached silence).
    bool isSilencedByFade() const noexcept { return silencedByFade.load (std::memory_order_acquire); }
    void applyOutputFade (juce::AudioBuffer<float>& buffer, int numSamples);

    // At the end of every block: ends the block's timing when profiling is on.
    void endBlock() { profilingCounter.endBlock(); }

    //==============================================================================
    bool hasAudioRun() const noexcept { return audioHasRun.load (std::memory_order_relaxed); }
    const HVXFunctionalFadeOut& getOutputFade() const noexcept { return outputFade; }
    const HVXProfilingCounter& getProfilingCounter() const noexcept { return profilingCounter; }

    // Polls `finished` about once a millisecond for at most `waitLimitMs` and answers whether it
    // was raised, taking it down. The default fade-out waiter.
    static bool pollForCompletion (std::atomic<bool>& finished, int waitLimitMs);

    static constexpr int maxFadeOutWaitMs = 200;
    static constexpr float defaultHostBpm = 120.0f;
    static constexpr float outputClampLevel = 0.999f;

private:
    juce::AudioProcessor& getAudioProcessor() const;
    void waitForSilenceAndSuspend();

    UpdateCheckJobFactory updateCheckJobFactory;
    FadeOutWaiter fadeOutWaiter { pollForCompletion };
    std::atomic<bool> fadeOutFinished { false };
    std::atomic<bool> silencedByFade { false };
    HVXProfilingCounter profilingCounter;
    HVXFunctionalFadeOut outputFade;
    std::atomic<bool> clampOversampledOutput { false };
    std::atomic<bool> midiOutputFromGraph { false };
    std::atomic<bool> audioHasRun { false };
    std::atomic<std::thread::id> audioThread {};
    std::atomic<float> hostBpm { defaultHostBpm };
    juce::int64 lastPlayPositionEnd = 0;
    std::atomic<bool> playPositionJumped { false };

    JUCE_DECLARE_NON_COPYABLE (HVXProcessorServices)
};
