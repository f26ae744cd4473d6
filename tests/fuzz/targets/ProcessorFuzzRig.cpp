/*
 * Prepares one processor for repeated fuzz inputs and offers the checks to run after each. The
 * constructor sets up a distinctive state, saves it, and records how it reads back after a load;
 * later checks reload the saved bytes and compare against that record. Since the processor is
 * reused, the restore check also puts the good state back before the next input.
 */
#include "fuzz/targets/ProcessorFuzzRig.h"

#include "fuzz/FuzzTarget.h"
#include "graph/HVXAudioGraphManagerInterface.h"
#include "graph/HVXProcessorNodeBase.h"
#include "params/HVXParameter.h"
#include "params/HVXParameterManagerInterface.h"
#include "plugin/HVXProcessorServices.h"

#include <cmath>

namespace varnel::fuzz
{
namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 256;
} // namespace

ProcessorFuzzRig::ProcessorFuzzRig()
    : processor (std::make_unique<test::TestProcessor> (dataRoot))
{
    processor->prepareToPlay (sampleRate, blockSize);

    // No audio thread runs beside the fuzzer: a load must not wait for a fade-out that only the
    // next block would finish.
    processor->getServices().setFadeOutWaiter ([] (std::atomic<bool>&, int) { return false; });

    // A good state that differs from the defaults everywhere a state reaches.
    auto& parameters = *processor->getParameterManager();

    // The values run from 0.1 to 0.8 in steps of 0.07, inside the normalised range of 0 to 1 and
    // different for each parameter.
    for (int i = 0; i < 11; ++i)
        parameters.getParameter (i)->setValueNotifyingHost (0.1f + 0.07f * (float) i);

    auto& node = processor->getAudioGraphManager()->getNode (3)->getNodeState();
    node.setProperty ("FilterMode", 41, nullptr);
    node.setProperty ("FollowRelease", 0.5, nullptr);
    node.setProperty ("LowBandBypass", false, nullptr);

    goodState = getState();
    // The reference is what a load reads back as, not the saved bytes, so any change that loading
    // itself makes to the state is not counted as a failure.
    processor->setStateInformation (goodState.getData(), (int) goodState.getSize());
    restoredGoodState = getState();
}

ProcessorFuzzRig::~ProcessorFuzzRig() = default;

juce::MemoryBlock ProcessorFuzzRig::getState()
{
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    return state;
}

void ProcessorFuzzRig::checkAudioStaysFinite()
{
    // Processing overwrites the buffer, so it is filled again each time, with noise from -0.5 up
    // to but not including 0.5.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (channel, i, random.nextFloat() - 0.5f);

    processor->processBlockAsHost (buffer, midi);

    bool finite = true;

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            finite = finite && std::isfinite (buffer.getSample (channel, i));

    check (finite, "the audio became non-finite");
}

void ProcessorFuzzRig::checkGoodStateRestoresExactly()
{
    processor->setStateInformation (goodState.getData(), (int) goodState.getSize());
    const auto state = getState();

    if (state != restoredGoodState)
    {
        // Where the two documents part, for the report.
        const auto textOf = [] (const juce::MemoryBlock& chunk) {
            // Skips the 8 bytes ahead of the text and the one after it, so a 100-byte chunk yields
            // 91 bytes; one of 9 bytes or fewer yields an empty string.
            return chunk.getSize() > 9 ? juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 9)
                                       : juce::String();
        };

        const auto expected = textOf (restoredGoodState);
        const auto found = textOf (state);
        int from = 0;

        while (from < expected.length() && from < found.length() && expected[from] == found[from])
            ++from;

        // Backs up for context without going below zero: a difference at 200 prints characters 120
        // to 359 of both texts, one at 50 starts from 0.
        from = juce::jmax (0, from - 80);
        std::fprintf (stderr, "expected: ...%s\nfound:    ...%s\n", expected.substring (from, from + 240).toRawUTF8(),
                      found.substring (from, from + 240).toRawUTF8());
    }

    check (state == restoredGoodState, "a good state loaded after this input did not restore exactly");
}
} // namespace varnel::fuzz
