#include "plugin/HVXFunctionalFadeOut.h"
#include "plugin/HVXProfilingCounter.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
enum FadeCase
{
    playing,
    fadingOut,
    silent,
    fadingIn
};

// The output fade over one stereo host block at 48 kHz, in each of its states. Ramps are restarted
// before every block, so a ramping state stays ramping.
void outputFadeBlock (benchmark::State& state)
{
    const auto fadeCase = (int) state.range (0);
    const auto blockSize = (int) state.range (1);

    // As in the audio callback; the repeated fades would otherwise drive the buffer into denormals.
    const juce::ScopedNoDenormals noDenormals;

    juce::AudioBuffer<float> buffer (2, blockSize);
    HVXFunctionalFadeOut fade;
    fade.prepare (48000.0f, (float) blockSize);

    if (fadeCase == silent || fadeCase == fadingIn)
    {
        fade.requestFadeOut();
        juce::AudioBuffer<float> scratch (2, fade.getFadeLengthSamples());
        fade.process (scratch.getArrayOfWritePointers(), 2, scratch.getNumSamples());
        fade.takeFadeOutComplete();
    }

    for (auto _ : state)
    {
        if (fadeCase == fadingOut)
            fade.requestFadeOut();
        else if (fadeCase == fadingIn)
            fade.requestFadeIn();

        fade.process (buffer.getArrayOfWritePointers(), 2, blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}

BENCHMARK (outputFadeBlock)
    ->ArgNames ({ "state", "block" })
    ->ArgsProduct ({ { playing, fadingOut, silent, fadingIn }, { 64, 512 } });

// What profiling adds to every block while it is on: a performance counter and a load timer.
void profilingCounterBlock (benchmark::State& state)
{
    HVXProfilingCounter counter;
    counter.prepare (48000.0, 512);
    counter.setProfilingEnabled (state.range (0) != 0);

    for (auto _ : state)
    {
        counter.beginBlock();
        counter.endBlock();
    }
}

BENCHMARK (profilingCounterBlock)->ArgName ("enabled")->Arg (0)->Arg (1);
} // namespace
