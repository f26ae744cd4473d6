// The entry points of one coverage-guided fuzzer, built with clang's libFuzzer by scripts/fuzz: the
// executable links exactly one target file, whose target this runs.
#include "fuzz/FuzzTarget.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <csignal>
#include <cstdio>

class VarnelFilterAudioProcessor;

// The fuzzers never open an editor and do not link the editor's rooms.
extern "C" juce::AudioProcessorEditor* hvx_create_editor (VarnelFilterAudioProcessor&)
{
    return nullptr;
}

namespace
{
varnel::fuzz::FuzzTarget* target = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    std::signal (SIGPIPE, SIG_IGN);

    // The calling thread is the message thread for the whole run; JUCE and the target live until the
    // process ends.
    juce::MessageManager::getInstance();

    auto& targets = varnel::fuzz::getFuzzTargets();

    if (targets.size() != 1)
    {
        std::fprintf (stderr, "a fuzzer must link exactly one target (found %zu)\n", targets.size());
        return 1;
    }

    target = targets.front().make().release();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    target->run (data, size);
    return 0;
}
