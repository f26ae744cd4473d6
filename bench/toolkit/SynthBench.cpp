/*
 * Two harnesses carry the timing: one hands a callback an output block to fill, the other hands it
 * a noise block to change in place. A benchmark sets up its object before entering a harness and
 * captures it by reference, so phases, filter memories and moving parameters carry on from one
 * block to the next. Where an object has a release or free call, it follows the harness, outside
 * the timed loop. Both harnesses finish by turning iterations into samples.
 */
#include "toolkit/synth/synth.h"
#include "ToolkitNoise.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

// The synthesis objects in samples per second (items/s), one voice rendering blocks of 256
// samples; 48000 samples per second is real time for one voice at 48 kHz. A plain sinf
// oscillator loop is the baseline.

namespace
{
constexpr int blockSize = 256;
constexpr float fs = 48000.0f;

using toolkit_test::noise;

void reportSamples (benchmark::State& state)
{
    // The cast keeps the product in 64 bits: ten million iterations of 256 samples is already 2.56
    // billion, beyond a 32-bit int.
    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
}

// The callback must fill blockSize floats at the pointer it gets. DoNotOptimize exposes the buffer
// and ClobberMemory makes its contents count as read, so the compiler cannot drop the stores.
template <typename Render>
void runBlocks (benchmark::State& state, Render render)
{
    std::vector<float> out (blockSize);
    for (auto _ : state)
    {
        render (out.data());
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
    reportSamples (state);
}

void BM_PlainSinfOscillator (benchmark::State& state)
{
    float phase = 0.0f;
    const float step = 2.0f * (float) M_PI * 440.0f / fs;
    runBlocks (state, [&] (float* out) {
        for (int i = 0; i < blockSize; ++i)
        {
            out[i] = std::sin (phase);
            phase += step;
            // One subtraction is enough because a step is only about 0.058 radians, far less than
            // a turn. Without the wrap the phase would grow and lose float precision.
            if (phase > 2.0f * (float) M_PI)
                phase -= 2.0f * (float) M_PI;
        }
    });
}

void BM_Wavetable (benchmark::State& state)
{
    WavetableOsc osc;
    synth_wavetable_init (&osc, 2048, 8, 20.0f, 20000.0f, fs);
    // Two floats per harmonic for harmonics 1 to 1023, those below half of the 2048-point cycle.
    // Harmonic h goes to index 2(h - 1), so h = 1 fills 0 and h = 1023 fills 2044; the odd entries
    // stay zero. The 1/h amplitudes are those of a sawtooth.
    std::vector<float> spectrum (2046, 0.0f);
    for (int h = 1; h < 1024; ++h)
        spectrum[(size_t) (2 * (h - 1))] = 1.0f / (float) h;
    // All eight frames get the same spectrum, so morphing costs its usual work while the waveform
    // stays a sawtooth.
    for (int frame = 0; frame < 8; ++frame)
        synth_wavetable_set_frame (&osc, spectrum.data(), frame);
    const std::vector<int32_t> phaseMod (blockSize, 0);
    float morph = 0.0f;
    runBlocks (state, [&] (float* out) {
        // The morph target moves by 0.01 per block and restarts at 0 after passing 1, so
        // successive blocks ask for different positions.
        morph = morph > 1.0f ? 0.0f : morph + 0.01f;
        synth_wavetable_render (&osc, out, blockSize, 1.0f / blockSize, 0.5f, 0.0f, morph, phaseMod.data());
    });
    synth_wavetable_free (&osc);
}

void BM_FmOperator (benchmark::State& state)
{
    FmOperator fm;
    synth_fm_init (&fm, 20.0f, 20000.0f, fs);
    const std::vector<int32_t> phaseMod (blockSize, 0);
    runBlocks (state, [&] (float* out) {
        synth_fm_render (&fm, out, blockSize, 1.0f / blockSize, 0.5f, 0.8f, 0.3f, phaseMod.data(), false);
    });
    synth_fm_release();
}

// A modulator writing the phase bus and a carrier reading it: two operators per sample.
void BM_FmPair (benchmark::State& state)
{
    FmOperator modulator, carrier;
    synth_fm_init (&modulator, 20.0f, 20000.0f, fs);
    synth_fm_init (&carrier, 20.0f, 20000.0f, fs);
    std::vector<int32_t> bus (blockSize);
    // The modulator has to run first, since the carrier reads the bus it has just filled.
    // Throughput counts the carrier's 256 output samples, so one item covers the work of both
    // operators.
    runBlocks (state, [&] (float* out) {
        synth_fm_render_phase (&modulator, bus.data(), blockSize, 1.0f / blockSize, 0.4f, 0.2f, 0.0f, nullptr, false);
        synth_fm_render (&carrier, out, blockSize, 1.0f / blockSize, 0.5f, 0.8f, 0.0f, bus.data(), false);
    });
    // One release for each of the two inits above; keep the counts matched when adding an
    // operator.
    synth_fm_release();
    synth_fm_release();
}

void BM_BlepOscillator (benchmark::State& state)
{
    BlepOscillator osc;
    synth_blep_osc_init (&osc, 20.0f, 20000.0f, fs);
    synth_blep_osc_set_pulse (&osc, (int) state.range (0));
    const std::vector<int32_t> phaseMod (blockSize, 0);
    runBlocks (state, [&] (float* out) {
        synth_blep_osc_render (&osc, out, blockSize, 1.0f / blockSize, 0.6f, 0.3f, phaseMod.data());
    });
    synth_blep_osc_release();
}

void BM_RampOscillator (benchmark::State& state)
{
    RampOscillator osc;
    synth_ramp_init (&osc, 20.0f, 20000.0f, fs);
    const std::vector<int32_t> phaseMod (blockSize, 0);
    runBlocks (state, [&] (float* out) { synth_ramp_render (&osc, out, blockSize, 1.0f / blockSize, 0.5f, phaseMod.data()); });
}

void BM_NoiseSource (benchmark::State& state)
{
    NoiseSource ns;
    synth_noise_init (&ns);
    synth_noise_set_pink (&ns, (int) state.range (0));
    runBlocks (state, [&] (float* out) { synth_noise_render (&ns, out, blockSize); });
}

void BM_SamplePlayer (benchmark::State& state)
{
    constexpr int length = 1 << 16;
    SamplePlayer player;
    synth_sampler_init (&player);
    // The buffer holds 16 samples more than the length given to the player.
    auto buf = noise (length + 16, 3);
    synth_sampler_prepare (&player, buf.data(), length, length / 2, fs);
    std::vector<float> out (blockSize);
    // This untimed call asks for zero samples and passes 0 where the timed calls pass -1;
    // otherwise the playback settings are the same. It has to stay ahead of the loop, so that the
    // timed blocks continue from the state it leaves.
    synth_sampler_render (&player, out.data(), buf.data(), 0, 0.0f, 0.87f, length, 0, (float) (length / 2));
    runBlocks (state, [&] (float* o) {
        synth_sampler_render (&player, o, buf.data(), blockSize, 0.0f, 0.87f, length, -1, (float) (length / 2));
    });
    synth_sampler_release();
}

// The in-place processors over a fresh copy of a noise block each time (the copy of 1 KiB is
// timed with them: pausing the timer would cost far more).
template <typename Process>
void runInPlace (benchmark::State& state, Process process)
{
    const auto source = noise (blockSize, 7);
    std::vector<float> buf (blockSize);
    for (auto _ : state)
    {
        // The callback overwrites buf, so without this copy each pass would process its own
        // previous output, and the level could drift towards overflow or vanishing values.
        std::copy (source.begin(), source.end(), buf.begin());
        process (buf.data());
        benchmark::DoNotOptimize (buf.data());
        benchmark::ClobberMemory();
    }
    reportSamples (state);
}

void BM_StateVariableFilter (benchmark::State& state)
{
    StateVariableFilter svf;
    synth_svf_init (&svf, fs, 20.0f);
    synth_svf_set_mode (&svf, 1);
    const bool driven = state.range (0) != 0;
    runInPlace (state, [&] (float* buf) {
        // The choice is tested once per block of 256 samples, so its cost is negligible beside the
        // filtering.
        if (driven)
            synth_svf_process_driven (&svf, buf, blockSize, 1.0f / blockSize, 0.6f, 0.7f);
        else
            synth_svf_process (&svf, buf, blockSize, 1.0f / blockSize, 0.6f, 0.7f);
    });
    synth_svf_release();
}

void BM_LadderFilter (benchmark::State& state)
{
    LadderFilter lf;
    synth_ladder_init (&lf, fs, 20.0f);
    runInPlace (state, [&] (float* buf) { synth_ladder_process (&lf, buf, blockSize, 1.0f / blockSize, 0.6f, 0.7f); });
    synth_ladder_release();
}

void BM_OnePoleLowPass (benchmark::State& state)
{
    OnePoleFilter f;
    synth_lowpass_init (&f, fs, 20.0f);
    runInPlace (state, [&] (float* buf) { synth_lowpass_process (&f, buf, blockSize, 1.0f / blockSize, 0.6f); });
}

void BM_PhaseDifferenceNetwork (benchmark::State& state)
{
    HilbertPair h;
    synth_hilbert_init (&h);
    const auto in = noise (blockSize, 5);
    std::vector<float> q (blockSize);
    // Input and outputs are separate buffers and the input is const, so this one can use runBlocks
    // and skip the copy.
    runBlocks (state, [&] (float* out) { synth_hilbert_process (&h, in.data(), out, q.data(), blockSize); });
}

void BM_RingModulator (benchmark::State& state)
{
    RingModulator rm;
    synth_ringmod_init (&rm, fs);
    const auto a = noise (blockSize, 5), b = noise (blockSize, 6);
    runBlocks (state, [&] (float* out) { synth_ringmod_process (&rm, a.data(), b.data(), out, blockSize); });
}

void BM_FractionalDelay (benchmark::State& state)
{
    FractionalDelay fd;
    synth_fracdelay_init (&fd, 1000.0f);
    const auto in = noise (blockSize, 5);
    float delay = 10.0f;
    runBlocks (state, [&] (float* out) {
        // The delay climbs by 3.7 per block from 10. After 241 steps it reaches 901.7, which is
        // over 900, so the next block starts again at 10. The peak stays below the 1000 given to
        // init; keep that margin if the step or limit changes.
        delay = delay > 900.0f ? 10.0f : delay + 3.7f;
        synth_fracdelay_process (&fd, in.data(), out, blockSize, 1.0f / blockSize, delay);
    });
    synth_fracdelay_free (&fd);
}

void BM_Envelope (benchmark::State& state)
{
    EnvelopeGenerator env;
    synth_env_init (&env, 48000.0f, 48.0f, 4);
    synth_env_preset (&env, 0);
    synth_env_set_param (&env, 2, 0.5f, 1);
    int calls = 0;
    runBlocks (state, [&] (float* out) {
        // Every 64th block sends a trigger whose value alternates: 1 at call 64, 0 at call 128, 1
        // at call 192. Each state therefore lasts 16384 samples, about a third of a second at 48
        // kHz, and the first 63 blocks run before any trigger.
        if (++calls % 64 == 0)
            synth_env_trigger (&env, (calls / 64) % 2);
        synth_env_render (&env, out, blockSize, 0.0f, 1.0f);
    });
    synth_env_free (&env);
}

void BM_Amplifier (benchmark::State& state)
{
    Amplifier amp;
    synth_amp_init (&amp);
    synth_amp_set_curve (&amp, 2);
    runInPlace (state, [&] (float* buf) { synth_amp_process (&amp, buf, blockSize, 1.0f / blockSize, 0.7f); });
}
} // namespace

BENCHMARK (BM_PlainSinfOscillator);
BENCHMARK (BM_Wavetable);
BENCHMARK (BM_FmOperator);
BENCHMARK (BM_FmPair);
// Each Arg registers a separate run, and the function reads its value through state.range (0).
BENCHMARK (BM_BlepOscillator)->ArgName ("pulse")->Arg (0)->Arg (1);
BENCHMARK (BM_RampOscillator);
BENCHMARK (BM_NoiseSource)->ArgName ("pink")->Arg (0)->Arg (1);
BENCHMARK (BM_SamplePlayer);
BENCHMARK (BM_StateVariableFilter)->ArgName ("driven")->Arg (0)->Arg (1);
BENCHMARK (BM_LadderFilter);
BENCHMARK (BM_OnePoleLowPass);
BENCHMARK (BM_PhaseDifferenceNetwork);
BENCHMARK (BM_RingModulator);
BENCHMARK (BM_FractionalDelay);
BENCHMARK (BM_Envelope);
BENCHMARK (BM_Amplifier);
