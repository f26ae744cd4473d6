#include "toolkit/polyblep/PolyBLEP.h"
#include "toolkit/synth/synth.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

// The toolkit's oscillators at 48 kHz beside a plain sinf oscillator loop: the PolyBLEP class
// (argument: the waveform) and the synthesis module's wavetable, FM operator, step-corrected saw,
// ramp and sample player, each rendering 1024-sample blocks at a held pitch. The "x_realtime"
// counter is how many 48 kHz mono voices one core keeps up with.

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockLength = 1024;
constexpr double frequency = 440.0 * 1.0594630943592953; // off any simple ratio of the rate
constexpr float lowest = 20.0f, highest = 20000.0f;

// The normalised pitch of the synthesis objects that plays `frequency` in their range.
float synthPitch() { return (float) (std::log (frequency / lowest) / std::log (highest / lowest)); }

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

// Renders blocks through `render (out, n, rampRate)`: one gliding block first, then held targets.
template <typename Render>
void renderSynth (benchmark::State& state, Render render)
{
    std::vector<float> out (blockLength);
    render (out.data(), blockLength, 1.0f / blockLength);
    for (auto _ : state)
    {
        render (out.data(), blockLength, 0.0f);
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
    reportRealtime (state);
}

void BM_SynthWavetable (benchmark::State& state)
{
    WavetableOsc osc;
    synth_wavetable_init (&osc, 2048, 2, lowest, highest, (float) sampleRate);
    // A sawtooth in both frames, morphed half way.
    const int cycle = osc.frameStride - 1;
    std::vector<float> spectrum ((size_t) cycle - 2, 0.0f);
    for (int h = 1; h < cycle / 2; ++h)
        spectrum[2 * (size_t) (h - 1)] = 1.0f / (float) h;
    synth_wavetable_set_frame (&osc, spectrum.data(), 0);
    synth_wavetable_set_frame (&osc, spectrum.data(), 1);

    renderSynth (state, [&] (float* out, int n, float ramp) {
        synth_wavetable_render (&osc, out, n, ramp, synthPitch(), 0.0f, 0.5f, nullptr);
    });
    synth_wavetable_free (&osc);
}
BENCHMARK (BM_SynthWavetable);

void BM_SynthFm (benchmark::State& state)
{
    FmOperator fm;
    synth_fm_init (&fm, lowest, highest, (float) sampleRate);
    renderSynth (state, [&] (float* out, int n, float ramp) {
        synth_fm_render (&fm, out, n, ramp, synthPitch(), 1.0f, 0.3f, nullptr, false);
    });
    synth_fm_release();
}
BENCHMARK (BM_SynthFm);

void BM_SynthBlepSaw (benchmark::State& state)
{
    BlepOscillator osc;
    synth_blep_osc_init (&osc, lowest, highest, (float) sampleRate);
    renderSynth (state, [&] (float* out, int n, float ramp) {
        synth_blep_osc_render (&osc, out, n, ramp, synthPitch(), 0.5f, nullptr);
    });
    synth_blep_osc_release();
}
BENCHMARK (BM_SynthBlepSaw);

void BM_SynthRamp (benchmark::State& state)
{
    RampOscillator osc;
    synth_ramp_init (&osc, lowest, highest, (float) sampleRate);
    renderSynth (state, [&] (float* out, int n, float ramp) {
        synth_ramp_render (&osc, out, n, ramp, synthPitch(), nullptr);
    });
}
BENCHMARK (BM_SynthRamp);

// A looping one-second sample played a little faster than recorded.
void BM_SynthSampler (benchmark::State& state)
{
    constexpr int length = 48000, loopLength = 24000;
    std::vector<float> buffer ((size_t) length + 16);
    for (int i = 0; i < length; ++i)
        buffer[(size_t) i] = (float) std::sin (2.0 * 3.141592653589793 * frequency * i / sampleRate);
    synth_sampler_prepare (nullptr, buffer.data(), length, loopLength, (float) sampleRate);

    SamplePlayer player;
    synth_sampler_init (&player);
    renderSynth (state, [&] (float* out, int n, float ramp) {
        synth_sampler_render (&player, out, buffer.data(), n, ramp, 1.0594631f, length, 0, (float) loopLength);
    });
    synth_sampler_release();
}
BENCHMARK (BM_SynthSampler);
} // namespace
