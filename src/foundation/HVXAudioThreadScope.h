#pragma once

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

    HVXAudioThreadScope (const HVXAudioThreadScope&) = delete;
    HVXAudioThreadScope& operator= (const HVXAudioThreadScope&) = delete;
};
