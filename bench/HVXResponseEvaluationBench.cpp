#include "dsp/HVXFilterTypeSetup.h"
#include "dsp/HVXVarnelFilter.h"
#include "gui/response/HVXDisplayFrequencyScale.h"
#include "gui/response/HVXMorphFilterResponse.h"
#include "gui/response/HVXPhaserFilterResponse.h"

#include <benchmark/benchmark.h>

#include <complex>
#include <vector>

// One response curve as the display evaluates it: both channels at every point of its frequency
// list, on an engine copy set up and settled as the filter node leaves it. The point counts are the
// display's at its width of 374 pixels: 535 points for the morph types, 856 for the phasers.
//   BM_MorphCurve/<filter type 17..37>: ms per curve; the budget is 0.5 ms for the heaviest type.
//   BM_PhaserCurve/<filter type 51..58>.
namespace
{
constexpr float sampleRate = 44100.0f;
constexpr int blockSize = 256;

std::vector<float> curveFrequencies (int numPoints)
{
    std::vector<float> frequencies ((size_t) numPoints);

    for (int i = 0; i < numPoints; ++i)
        frequencies[(size_t) i] = HVXDisplayFrequencyScale::positionToFrequency ((float) i / (float) (numPoints - 1));

    return frequencies;
}

// A top filter that has run a few blocks of silence with the type's set-up, so its ramps are done.
void settle (HVXVarnelFilter& filter, int mode)
{
    filter.prepare (sampleRate, (float) blockSize);
    std::vector<float> left (blockSize), right (blockSize);

    for (int b = 0; b < 8; ++b)
    {
        filter.configure (HVXFilterMode (mode), 1200.0f, 0.5f, 0.3f, 0.6f);
        filter.processBlock (left.data(), right.data(), blockSize);
    }
}

template <typename Evaluate>
void runCurve (benchmark::State& state, int numPoints, Evaluate&& evaluate)
{
    const auto frequencies = curveFrequencies (numPoints);
    std::vector<float> magnitudes ((size_t) numPoints * 2);

    for (auto _ : state)
    {
        for (size_t i = 0; i < frequencies.size(); ++i)
        {
            std::complex<float> left, right;
            evaluate (frequencies[i], left, right);
            magnitudes[2 * i] = std::abs (left);
            magnitudes[2 * i + 1] = std::abs (right);
        }

        benchmark::DoNotOptimize (magnitudes.data());
        benchmark::ClobberMemory();
    }

    state.counters["ns_per_point"] = benchmark::Counter ((double) state.iterations() * numPoints,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

static void BM_MorphCurve (benchmark::State& state)
{
    HVXVarnelFilter filter;
    settle (filter, (int) state.range (0));

    runCurve (state, 535, [&filter] (float f, std::complex<float>& l, std::complex<float>& r) {
        HVXMorphFilterResponse::getComplexResponse (filter.getMorphFilter(), f, l, r);
    });
}
BENCHMARK (BM_MorphCurve)->DenseRange (17, 37)->Unit (benchmark::kMillisecond);

static void BM_PhaserCurve (benchmark::State& state)
{
    HVXVarnelFilter filter;
    settle (filter, (int) state.range (0));

    runCurve (state, 856, [&filter] (float f, std::complex<float>& l, std::complex<float>& r) {
        HVXPhaserFilterResponse::getComplexResponse (filter.getPhaser(), f, l, r);
    });
}
BENCHMARK (BM_PhaserCurve)->DenseRange (51, 58)->Unit (benchmark::kMillisecond);
