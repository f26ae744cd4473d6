#pragma once

// Which thread the caller is on, asked without a lock. JUCE's own question
// (MessageManager::existsAndIsCurrentThread) takes a mutex every time, which a notification made
// on the audio thread must not; this one asks JUCE once per thread and message manager and
// remembers the answer, and a thread inside an HVXAudioThreadScope never asks at all.
class HVXThreadIdentity
{
public:
    // Whether a message manager exists and the calling thread is its message thread. The message
    // thread is assumed to stay the thread it was when first asked about.
    static bool isMessageThread() noexcept;

    HVXThreadIdentity() = delete;
};
