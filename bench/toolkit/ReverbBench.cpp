#include "toolkit/reverb/reverb.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

// The plate reverb at 48 kHz: one push and both outputs per sample, as a caller runs it. The
// "x_realtime" counter is how many 48 kHz stereo streams one core keeps up with.

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockLength = 4096;

void BM_PlateReverb (benchmark::State& state)
{
    PlateReverbState* plate = plate_create (sampleRate);
    if (plate == nullptr)
    {
        state.SkipWithError ("plate_create failed");
        return;
    }

    std::mt19937 generator (1);
    std::uniform_real_distribution<double> distribution (-0.5, 0.5);
    std::vector<double> input (blockLength), left (blockLength), right (blockLength);
    for (auto& x : input)
        x = distribution (generator);

    for (auto _ : state)
    {
        for (int i = 0; i < blockLength; ++i)
        {
            plate_process (plate, input[(size_t) i]);
            left[(size_t) i] = plate_output_left (plate);
            right[(size_t) i] = plate_output_right (plate);
        }
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }

    const double frames = (double) state.iterations() * blockLength;
    state.SetItemsProcessed ((int64_t) frames);
    state.counters["x_realtime"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
    plate_destroy (plate);
}
BENCHMARK (BM_PlateReverb);
} // namespace
