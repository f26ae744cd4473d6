#include "BackgroundMessageThread.h"
#include "BenchProcessorSupport.h"
#include "plugin/HVXPresetManagerInterface.h"
#include "support/HostilePresetLibrary.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

// Creating the processor over preset libraries a user could be sent: a host that scans or
// instantiates the plug-in waits for exactly this. Each library is built once, outside the timing.
// Run one library per process (--benchmark_filter) to read its peak_rss_MB: the peak of the
// process, which the library's construction sets when it is the largest.
namespace
{
using varnel::test::HostilePresetLibrary;

enum Library
{
    linkGraph,    // ten links per level to the next, four levels
    deepNesting,  // 800 nested folders
    hugeTags,     // five presets of 4 MB, "a;" repeated two million times each
    damagedFiles, // 20,000 files that are no XML
};

void buildLibrary (int library)
{
    const auto packs = hvx::getPresetsFolder();

    switch (library)
    {
        case linkGraph: HostilePresetLibrary::makeLinkGraph (packs.getChildFile ("Graph"), 4, 10); break;
        case deepNesting: HostilePresetLibrary::makeNestedFolders (packs.getChildFile ("Nest"), 800); break;
        case hugeTags: HostilePresetLibrary::makeHugeTagPresets (packs.getChildFile ("Huge"), 5, 2000000); break;
        case damagedFiles: HostilePresetLibrary::makeDamagedPresets (packs.getChildFile ("Broken"), 20000); break;
        default: break;
    }
}

constexpr int maxIndexWaitMs = 600000;

double peakResidentMegabytes()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return (double) usage.ru_maxrss / 1024.0; // kilobytes on Linux
}

void BM_ConstructOverHostileLibrary (benchmark::State& state)
{
    const varnel::bench::BackgroundMessageThread messageThread;
    const varnel::bench::ScopedBenchDataRoot dataRoot;
    buildLibrary ((int) state.range (0));

    for (auto _ : state)
    {
        std::unique_ptr<VarnelFilterAudioProcessor> processor;
        {
            const HVXProcessorManagers::ScopedQuietStartUp quiet;
            processor = std::make_unique<VarnelFilterAudioProcessor>();
        }

        benchmark::DoNotOptimize (processor.get());
        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }

    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}

// The worker's whole work after construction: until the tag index is ready.
void BM_ConstructAndIndexHostileLibrary (benchmark::State& state)
{
    const varnel::bench::BackgroundMessageThread messageThread;
    const varnel::bench::ScopedBenchDataRoot dataRoot;
    buildLibrary ((int) state.range (0));
    size_t presetsIndexed = 0;

    for (auto _ : state)
    {
        std::unique_ptr<VarnelFilterAudioProcessor> processor;
        {
            const HVXProcessorManagers::ScopedQuietStartUp quiet;
            processor = std::make_unique<VarnelFilterAudioProcessor>();
        }

        auto* index = processor->getPresetManager()->getPresetTagIndex();

        if (! index->waitUntilReady (maxIndexWaitMs))
            state.SkipWithError ("the tag index was not ready in time");

        presetsIndexed = index->getSnapshot().size();
        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }

    state.counters["presets_indexed"] = (double) presetsIndexed;
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
}
} // namespace

BENCHMARK (BM_ConstructAndIndexHostileLibrary)
    ->ArgName ("library")
    ->DenseRange (linkGraph, damagedFiles)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (1);

BENCHMARK (BM_ConstructOverHostileLibrary)
    ->ArgName ("library")
    ->DenseRange (linkGraph, damagedFiles)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (1);
