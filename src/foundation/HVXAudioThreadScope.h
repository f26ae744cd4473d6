#pragma once

#include <cstdint>

// Marks the calling thread as a real-time audio thread for the lifetime of the object (scopes may
// nest). Code that must not allocate or block there, such as a post on the message bus, asks
// isActiveOnThisThread and takes its allocation-free path. The processor puts one around each
// audio callback.
class HVXAudioThreadScope
{
public:
    HVXAudioThreadScope() noexcept;
    ~HVXAudioThreadScope() noexcept;

    static bool isActiveOnThisThread() noexcept;

    // Work that must never run inside a block (a node's release, which frees its engine and takes
    // locks the editor shares) calls this where it starts: inside a scope it is counted (and
    // asserted in debug builds), so that the audio-thread guard of the tests, which counts it with
    // the calls it catches itself, fails on any path that ever brings such work into a block.
    // Outside a scope it does nothing. It only touches an atomic.
    static void noteForbiddenWork() noexcept;

    // How often forbidden work was noted inside a scope since the process started, on any thread.
    static std::uint64_t getForbiddenWorkCount() noexcept;

    HVXAudioThreadScope (const HVXAudioThreadScope&) = delete;
    HVXAudioThreadScope& operator= (const HVXAudioThreadScope&) = delete;
};
