#include "toolkit/polyblep/PolyBLEP.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

// The toolkit's oscillators at 48 kHz beside a plain sinf oscillator loop. The "x_realtime"
// counter is how many 48 kHz mono voices one core keeps up with. Argument of the PolyBLEP
// benchmark: the waveform.

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockLength = 1024;
constexpr double frequency = 440.0 * 1.0594630943592953; // off any simple ratio of the rate

void reportRealtime (benchmark::State& state)
{
    const double samples = (double) state.iterations() * blockLength;
    state.SetItemsProcessed ((int64_t) samples);
    state.counters["x_realtime"] = benchmark::Counter (samples / sampleRate, benchmark::Counter::kIsRate);
}

void BM_PlainSinf (benchmark::State& state)
{
    std::vector<float> out (blockLength);
    const float increment = (float) (frequency / sampleRate);
    float phase = 0.0f;
    for (auto _ : state)
    {
        for (auto& y : out)
        {
            y = std::sin (6.2831855f * phase);
            phase += increment;
            phase -= std::floor (phase);
        }
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
    reportRealtime (state);
}
BENCHMARK (BM_PlainSinf);

void BM_PolyBLEP (benchmark::State& state)
{
    PolyBLEP osc;
    osc.setSampleRate (sampleRate);
    osc.setFrequency (frequency);
    osc.setWaveform ((int32_t) state.range (0));
    osc.setPulseWidth (0.3);

    std::vector<double> out (blockLength);
    for (auto _ : state)
    {
        for (auto& y : out)
            y = osc.getAndAdvance();
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
    reportRealtime (state);
}
BENCHMARK (BM_PolyBLEP)->ArgName ("waveform")->DenseRange (PolyBLEP::Sine, PolyBLEP::VariableTrapezoid);
} // namespace
