#include "dsp/analyser/HVXAlignedAudioBuffer.h"
#include "dsp/analyser/HVXFFT.h"
#include "dsp/analyser/HVXFrequencyAnalyzer.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
class BenchAnalyzer final : public HVXFrequencyAnalyzer
{
public:
    BenchAnalyzer() : HVXFrequencyAnalyzer (nullptr) {}
    using HVXFrequencyAnalyzer::analyseNextFrame;
    using HVXFrequencyAnalyzer::getFifo;
};

std::vector<float> noise (int numSamples, juce::int64 seed)
{
    juce::Random random (seed);
    std::vector<float> samples ((size_t) numSamples);

    for (auto& s : samples)
        s = random.nextFloat() * 2.0f - 1.0f;

    return samples;
}

// Prepared as the filter node prepares its analysers, with a 600-pixel view's groups and the
// thread stopped, so that frames run on the benchmark's thread.
void prepare (BenchAnalyzer& analyzer, double sampleRate)
{
    analyzer.minDecibels = -96.0f;
    analyzer.maxDecibels = 6.0f;
    analyzer.setSampleRate (sampleRate);
    analyzer.setFrequencyRange (6.0f, 22000.0f);

    int view = 0;
    analyzer.getSpectrumForView (&view, { 0, 0, 600, 200 }, true);
    analyzer.getSpectrumForView (&view, { 0, 0, 600, 200 }, false);
}
} // namespace

// One audio block into the ring (the audio thread's whole share of the analysis). The ring is
// drained outside the timing whenever the next block would not fit, so every push is a full copy.
static void BM_AnalyzerPushSamples (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    BenchAnalyzer analyzer;
    prepare (analyzer, 48000.0);
    const auto left = noise (blockSize, 1), right = noise (blockSize, 2);
    auto& fifo = analyzer.getFifo();

    for (auto _ : state)
    {
        if (fifo.getNumWaiting() + blockSize >= fifo.getCapacity())
        {
            state.PauseTiming();
            while (fifo.readNextFrame())
            {
            }
            state.ResumeTiming();
        }

        analyzer.pushSamples (left.data(), right.data(), blockSize);
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_AnalyzerPushSamples)->RangeMultiplier (2)->Range (64, 1024);

// One analysis frame for a 600-pixel view: window, two transforms, magnitudes, peak hold, group
// levels and the rounded outline. The argument is the FFT size (48, 96 and 192 kHz).
static void BM_AnalyzerFrame (benchmark::State& state)
{
    const auto fftSize = (int) state.range (0);
    BenchAnalyzer analyzer;
    prepare (analyzer, 48000.0 * fftSize / 4096);

    const auto hop = analyzer.getFifo().getHopSize();
    const auto block = noise (analyzer.getWindowLength(), 3);
    analyzer.pushSamples (block.data(), block.data(), analyzer.getWindowLength() - hop);

    for (auto _ : state)
    {
        state.PauseTiming();
        analyzer.pushSamples (block.data(), block.data(), hop);
        state.ResumeTiming();

        benchmark::DoNotOptimize (analyzer.analyseNextFrame());
    }
}
BENCHMARK (BM_AnalyzerFrame)->Arg (4096)->Arg (8192)->Arg (16384)->Unit (benchmark::kMicrosecond);

// The transform alone, against a plain in-place FFTW plan of the same size; both copy a fresh
// signal in first.
static void BM_HVXFFTForward (benchmark::State& state)
{
    const HVXFFT fft ((int) state.range (0));
    const auto size = fft.getSize();
    const auto signal = noise (size, 4);
    HVXAlignedAudioBuffer data (1, size + 2);

    for (auto _ : state)
    {
        std::copy (signal.begin(), signal.end(), data.getWritePointer (0));
        fft.performRealForward (data.getWritePointer (0));
        benchmark::DoNotOptimize (data.getWritePointer (0)[2]);
    }

    state.SetItemsProcessed (state.iterations() * size);
}
BENCHMARK (BM_HVXFFTForward)->DenseRange (12, 14)->Unit (benchmark::kMicrosecond);

static void BM_PlainFFTWForward (benchmark::State& state)
{
    const auto size = 1 << (int) state.range (0);
    const auto signal = noise (size, 4);
    auto* data = fftwf_alloc_real ((size_t) size + 2);
    auto plan = fftwf_plan_dft_r2c_1d (size, data, reinterpret_cast<fftwf_complex*> (data), FFTW_ESTIMATE);

    for (auto _ : state)
    {
        std::copy (signal.begin(), signal.end(), data);
        fftwf_execute (plan);
        benchmark::DoNotOptimize (data[2]);
    }

    state.SetItemsProcessed (state.iterations() * size);
    fftwf_destroy_plan (plan);
    fftwf_free (data);
}
BENCHMARK (BM_PlainFFTWForward)->DenseRange (12, 14)->Unit (benchmark::kMicrosecond);
