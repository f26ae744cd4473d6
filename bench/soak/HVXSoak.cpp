#include "foundation/HVXFilterMode.h"
#include "graph/HVXAudioGraphManager.h"
#include "params/HVXParameterManager.h"
#include "plugin/HVXOversamplingHolder.h"
#include "plugin/HVXProcessorSettings.h"
#include "plugin/HVXVarnelFilterNode.h"

#include "BenchProcessorSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

// The soak: a long run of the whole processor across every filter type and oversampling factor
// with random automation of every parameter, as a host would drive it. It checks that every output
// sample is finite and reports the time of the worst block against the median block, overall and
// per factor, both in wall-clock time (what a host sees, including any preemption by other work on
// the machine) and in the thread's own CPU time (the processor's work alone). It is not part of the
// test run: `scripts/soak` builds and runs it.
//
// With --load-every N it soaks state loads instead: one processor, its audio on the soak's thread
// (behind the callback lock, as a plug-in wrapper runs it), while another thread, which is not the
// message thread (as a Linux host's with the plug-in's window closed), loads a state each time N to
// 2N blocks have gone by: every filter type in turn, with the oversampling factor changing at each
// load. It reports the worst block and how many blocks took longer than they last.
//
//     varnel_soak [--blocks N] [--block-size N] [--seed N] [--load-every N]
namespace
{
using varnel::bench::BackgroundMessageThread;
using varnel::bench::BenchProcessor;
using Clock = std::chrono::steady_clock;

constexpr double soakSampleRate = 48000.0;
constexpr int maxBlockSize = 512;
constexpr int numFilterTypes = HVXFilterModes::numModes;
constexpr int numFactors = HVXOversamplingHolder::maxStages + 1;
constexpr int numParameters = 11;
constexpr int noiseLength = 1 << 16;
// A parameter jumps (rather than drifts) once in this many blocks.
constexpr int jumpEveryBlocks = 64;

struct Options
{
    long long blocks = 1000000;
    int blockSize = 128;
    unsigned seed = 1;
    int loadEvery = 0;
};

bool parseOptions (int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string name (argv[i]);
        const auto value = std::strtoll (argv[i + 1], nullptr, 10);

        if (name == "--blocks" && value > 0)
            options.blocks = value;
        else if (name == "--block-size" && value >= 1 && value <= maxBlockSize)
            options.blockSize = (int) value;
        else if (name == "--seed")
            options.seed = (unsigned) value;
        else if (name == "--load-every" && value >= 1)
            options.loadEvery = (int) value;
        else
            return false;
    }

    return argc % 2 == 1;
}

struct BlockRecord
{
    float wallMicroseconds = 0.0f;
    float cpuMicroseconds = 0.0f;
    int type = 0;
};

struct Summary
{
    double median = 0.0;
    double nearWorst = 0.0; // the 99.9th percentile
    double worst = 0.0;
    int worstType = 0;
};

Summary summarise (std::vector<BlockRecord> records, float BlockRecord::*time)
{
    Summary summary;

    if (records.empty())
        return summary;

    const auto byTime = [time] (const BlockRecord& a, const BlockRecord& b) { return a.*time < b.*time; };
    const auto worst = std::max_element (records.begin(), records.end(), byTime);
    summary.worst = (*worst).*time;
    summary.worstType = worst->type;

    const auto middle = records.begin() + (long) records.size() / 2;
    std::nth_element (records.begin(), middle, records.end(), byTime);
    summary.median = (*middle).*time;

    const auto high = records.begin() + (long) ((double) (records.size() - 1) * 0.999);
    std::nth_element (records.begin(), high, records.end(), byTime);
    summary.nearWorst = (*high).*time;
    return summary;
}

void printSummary (const char* label, const std::vector<BlockRecord>& records)
{
    std::printf ("%-10s %9zu blocks\n", label, records.size());

    for (const auto& [name, time] : { std::pair { "wall", &BlockRecord::wallMicroseconds },
                                      std::pair { "cpu", &BlockRecord::cpuMicroseconds } })
    {
        const auto summary = summarise (records, time);
        std::printf ("    %-4s median %8.2f us  p99.9 %8.2f us  worst %9.2f us (%s)  worst/median %8.2f\n", name,
                     summary.median, summary.nearWorst, summary.worst, HVXFilterModes::getName (HVXFilterMode (summary.worstType)),
                     summary.median > 0.0 ? summary.worst / summary.median : 0.0);
    }
}

double threadCpuMicroseconds()
{
    timespec time {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &time);
    return (double) time.tv_sec * 1.0e6 + (double) time.tv_nsec * 1.0e-3;
}

long long countNonFinite (const juce::AudioBuffer<float>& buffer)
{
    long long count = 0;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            count += std::isfinite (buffer.getSample (channel, i)) ? 0 : 1;

    return count;
}

// The host's automation of one block: every parameter drifts a little, and now and then one jumps
// anywhere in its range.
void automate (HVXParameterManager& parameters, juce::Random& random, std::vector<float>& values)
{
    for (int index = 0; index < numParameters; ++index)
    {
        auto& value = values[(size_t) index];
        value = juce::jlimit (0.0f, 1.0f, value + 0.02f * (random.nextFloat() - 0.5f));

        if (random.nextInt (jumpEveryBlocks) == 0)
            value = random.nextFloat();

        parameters.getParameter (index)->setValue (value);
    }
}

void setFilterType (HVXVarnelFilterNode& node, int type)
{
    // Node properties belong to the message thread, as the editor and state loads set them there.
    std::pair<HVXVarnelFilterNode*, int> change { &node, type };
    juce::MessageManager::getInstance()->callFunctionOnMessageThread (
        [] (void* context) -> void* {
            const auto& [filterNode, mode] = *static_cast<std::pair<HVXVarnelFilterNode*, int>*> (context);
            filterNode->getNodeState().setProperty ("FilterMode", mode, nullptr);
            return nullptr;
        },
        &change);
}

// One state of `processor` for every filter type, type n with n mod 3 oversampling stages.
std::vector<juce::MemoryBlock> makeStates (BenchProcessor& processor, HVXVarnelFilterNode& node)
{
    std::vector<juce::MemoryBlock> states;
    auto& settings = processor.getProcessorSettings()->settingsTree;

    for (int type = 0; type < numFilterTypes; ++type)
    {
        setFilterType (node, type);
        settings.setProperty (ProcessorSettingsKeys::oversamplingFactor, type % numFactors, nullptr);
        states.emplace_back();
        processor.getStateInformation (states.back());
    }

    return states;
}

// The state-load soak (--load-every): see the top of the file.
int soakStateLoads (const Options& options, const juce::AudioBuffer<float>& noise, juce::Random& random)
{
    auto processor = BenchProcessor::create (0, soakSampleRate, maxBlockSize);
    auto& node = *dynamic_cast<HVXVarnelFilterNode*> (processor->getAudioGraphManager()->getNode (HVXAudioGraphManager::filterNodeId));
    const auto states = makeStates (*processor, node);

    std::printf ("state loads on a host thread every %d to %d blocks, factor changing at each\n", options.loadEvery, 2 * options.loadEvery);

    std::vector<BlockRecord> records;
    records.reserve ((size_t) options.blocks);
    std::atomic<long long> blocksRun { 0 };
    std::atomic<bool> audioDone { false };
    std::atomic<int> loads { 0 };
    // The type of the state loaded last, which the worst block is reported with.
    std::atomic<int> latestType { 0 };

    std::thread loader ([&] {
        juce::Random loaderRandom ((juce::int64) options.seed + 1);

        for (size_t index = 0; ! audioDone.load(); index = (index + 1) % states.size())
        {
            const auto target = blocksRun.load() + options.loadEvery + loaderRandom.nextInt (options.loadEvery + 1);

            while (blocksRun.load() < target && ! audioDone.load())
                std::this_thread::yield();

            if (audioDone.load())
                break;

            processor->setStateInformation (states[index].getData(), (int) states[index].getSize());
            latestType = (int) index;
            ++loads;
        }
    });

    juce::AudioBuffer<float> buffer (2, options.blockSize);
    juce::MidiBuffer midi;
    long long nonFinite = 0, suspendedBlocks = 0;
    const juce::ScopedNoDenormals noDenormals;

    for (long long block = 0; block < options.blocks; ++block)
    {
        const auto offset = random.nextInt (noiseLength - options.blockSize);

        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, noise, channel, offset, options.blockSize);

        const auto cpuStart = threadCpuMicroseconds();
        const auto start = Clock::now();
        {
            const juce::ScopedLock wrapperLock (processor->getCallbackLock());

            if (processor->isSuspended())
            {
                buffer.clear();
                ++suspendedBlocks;
            }
            else
                processor->processBlock (buffer, midi);
        }
        const auto end = Clock::now();
        const auto cpuEnd = threadCpuMicroseconds();

        nonFinite += countNonFinite (buffer);
        records.push_back ({ std::chrono::duration<float, std::micro> (end - start).count(), (float) (cpuEnd - cpuStart), latestType.load() });
        ++blocksRun;
        // Lets the loader see blocks go by on a machine with fewer free cores than threads.
        std::this_thread::yield();
    }

    audioDone = true;
    loader.join();

    const auto blockMicroseconds = 1.0e6 * options.blockSize / soakSampleRate;
    const auto overBudget = std::count_if (records.begin(), records.end(),
                                           [&] (const BlockRecord& r) { return r.wallMicroseconds > blockMicroseconds; });
    std::printf ("%d state loads; %lld blocks found processing suspended (the host clears them)\n", loads.load(), suspendedBlocks);
    printSummary ("loads", records);
    std::printf ("blocks longer than they last (%.0f us): %ld\n", blockMicroseconds, (long) overBudget);
    std::printf ("non-finite samples: %lld\n", nonFinite);
    return nonFinite == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    Options options;

    if (! parseOptions (argc, argv, options))
    {
        std::fprintf (stderr, "usage: %s [--blocks N] [--block-size 1..%d] [--seed N] [--load-every N]\n", argv[0], maxBlockSize);
        return 2;
    }

    BackgroundMessageThread messageThread;
    juce::Random random ((juce::int64) options.seed);

    juce::AudioBuffer<float> noise (2, noiseLength);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < noiseLength; ++i)
            noise.setSample (channel, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

    if (options.loadEvery > 0)
    {
        std::printf ("soak: %lld blocks of %d frames at %.0f Hz, seed %u\n", options.blocks, options.blockSize, soakSampleRate, options.seed);
        return soakStateLoads (options, noise, random);
    }

    std::printf ("soak: %lld blocks of %d frames at %.0f Hz, %d types x %d oversampling factors, seed %u\n",
                 options.blocks, options.blockSize, soakSampleRate, numFilterTypes, numFactors, options.seed);

    std::vector<BlockRecord> all;
    all.reserve ((size_t) options.blocks);
    long long nonFinite = 0;
    const auto perRun = std::max (1LL, options.blocks / (numFactors * numFilterTypes));

    for (int stages = 0; stages < numFactors; ++stages)
    {
        auto processor = BenchProcessor::create (stages, soakSampleRate, maxBlockSize);
        auto& node = *dynamic_cast<HVXVarnelFilterNode*> (processor->getAudioGraphManager()->getNode (HVXAudioGraphManager::filterNodeId));
        auto& parameters = *dynamic_cast<HVXParameterManager*> (processor->getParameterManager());
        std::vector<float> values ((size_t) numParameters, 0.5f);
        std::vector<BlockRecord> factorRecords;
        factorRecords.reserve ((size_t) (perRun * numFilterTypes + options.blocks % (numFactors * numFilterTypes)));

        juce::AudioBuffer<float> buffer (2, options.blockSize);
        juce::MidiBuffer midi;
        const juce::ScopedNoDenormals noDenormals;

        for (int type = 0; type < numFilterTypes; ++type)
        {
            setFilterType (node, type);
            const auto isLastRun = stages == numFactors - 1 && type == numFilterTypes - 1;
            const auto blocks = isLastRun ? options.blocks - (long long) all.size() - (long long) factorRecords.size() : perRun;

            for (long long block = 0; block < blocks; ++block)
            {
                automate (parameters, random, values);
                const auto offset = random.nextInt (noiseLength - options.blockSize);

                for (int channel = 0; channel < 2; ++channel)
                    buffer.copyFrom (channel, 0, noise, channel, offset, options.blockSize);

                const auto cpuStart = threadCpuMicroseconds();
                const auto start = Clock::now();
                processor->processBlock (buffer, midi);
                const auto end = Clock::now();
                const auto cpuEnd = threadCpuMicroseconds();

                nonFinite += countNonFinite (buffer);
                factorRecords.push_back ({ std::chrono::duration<float, std::micro> (end - start).count(),
                                           (float) (cpuEnd - cpuStart), type });
            }
        }

        const auto label = "factor " + std::to_string (stages);
        printSummary (label.c_str(), factorRecords);
        all.insert (all.end(), factorRecords.begin(), factorRecords.end());
    }

    printSummary ("all", all);
    std::printf ("non-finite samples: %lld\n", nonFinite);
    return nonFinite == 0 ? 0 : 1;
}
