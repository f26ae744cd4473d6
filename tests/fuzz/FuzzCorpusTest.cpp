/*
 * Runs each registered target over its seed files and then over mutants made from them, as one
 * parameterised test per target name. The fixture swaps the failure handler for one that records a
 * test failure, so a failed check lets the process go on instead of aborting it. The test
 * publishes a description of the present input through a file-wide pointer, because the handler
 * receives only the failed check's text.
 */
#include "fuzz/FuzzMutator.h"
#include "fuzz/FuzzTarget.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using namespace varnel::fuzz;

// How many mutants of its corpus every target runs in the ordinary test suite. The mutants are the
// same in every run (fixed seed per target), so a failure here is reproducible as it stands.
constexpr std::size_t deterministicMutationsPerTarget = 600;

const juce::File& corpusRoot()
{
    static const juce::File root (VARNEL_FUZZ_CORPUS_DIR);
    return root;
}

std::vector<Bytes> readCorpus (const std::string& target)
{
    std::vector<Bytes> corpus;
    auto files = corpusRoot().getChildFile (target).findChildFiles (juce::File::findFiles, false, "*");
    // Directory listings come in no fixed order and the mutator picks entries by index, so without
    // the sort the same seed could give different mutants elsewhere.
    files.sort();

    for (const auto& file : files)
    {
        juce::MemoryBlock content;
        file.loadFileAsData (content);
        const auto* bytes = static_cast<const std::uint8_t*> (content.getData());
        corpus.emplace_back (bytes, bytes + content.getSize());
    }

    return corpus;
}

std::string describe (const Bytes& input)
{
    const auto shown = std::min<std::size_t> (input.size(), 160);
    auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (input.data()), (int) shown).toStdString();
    return std::to_string (input.size()) + " bytes beginning \"" + text + "\"";
}

std::string* currentInput = nullptr;

void recordFailure (const char* what)
{
    ADD_FAILURE() << what << " (input: " << (currentInput != nullptr ? *currentInput : std::string ("?")) << ")";
}

class FuzzCorpus : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override { setFailureHandler (recordFailure); }
    void TearDown() override { setFailureHandler (nullptr); }
};

std::vector<std::string> targetNames()
{
    std::vector<std::string> names;

    for (const auto& target : getFuzzTargets())
        names.push_back (target.name);

    return names;
}

std::uint64_t seedFor (const std::string& name)
{
    // The hash depends on the text alone, so registering or reordering other targets leaves this
    // target's mutants unchanged. A negative hash wraps into the unsigned range.
    return (std::uint64_t) juce::String (name).hashCode64();
}
} // namespace

TEST_P (FuzzCorpus, TheTargetHoldsOverItsSeedsAndTheirDeterministicMutations)
{
    const auto& name = GetParam();
    const auto& entry = *std::find_if (getFuzzTargets().begin(), getFuzzTargets().end(),
                                       [&] (const auto& t) { return t.name == name; });

    const auto corpus = readCorpus (name);
    ASSERT_FALSE (corpus.empty()) << "no seed corpus in " << corpusRoot().getChildFile (name).getFullPathName();

    auto target = entry.make();
    std::string description;
    currentInput = &description;

    for (const auto& seed : corpus)
    {
        description = "seed, " + describe (seed);
        target->run (seed.data(), seed.size());
    }

    FuzzMutator mutator (seedFor (name));

    // HasFailure also sees failures from the seeds above, so one bad seed skips the mutants; the
    // seeds themselves have no such stop.
    for (std::size_t i = 0; i < deterministicMutationsPerTarget && ! HasFailure(); ++i)
    {
        const auto input = mutator.mutate (corpus, i);
        description = "mutant " + std::to_string (i) + ", " + describe (input);
        target->run (input.data(), input.size());
    }

    currentInput = nullptr;
}

// GoogleTest evaluates targetNames while it initialises inside main, by which time the targets'
// static registrations have run.
INSTANTIATE_TEST_SUITE_P (Targets, FuzzCorpus, ::testing::ValuesIn (targetNames()),
                          [] (const auto& info) { return info.param; });
