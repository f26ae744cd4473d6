#pragma once

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <utility>
#include <vector>

namespace varnel::bench
{
// Reports the time per stereo frame ("ns_per_frame") of a benchmark that processes
// `framesPerIteration` frames in every iteration.
inline void reportTimePerFrame (benchmark::State& state, int framesPerIteration)
{
    state.counters["ns_per_frame"] = benchmark::Counter ((double) state.iterations() * framesPerIteration,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A stereo block of seeded white noise at the given amplitude.
inline juce::AudioBuffer<float> noiseBlock (int numSamples, float amplitude, int seed = 1)
{
    juce::AudioBuffer<float> block (2, numSamples);
    juce::Random random (seed);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numSamples; ++i)
            block.setSample (channel, i, amplitude * (2.0f * random.nextFloat() - 1.0f));

    return block;
}
// Left and right input of seeded white noise in -0.5..0.5, drawn alternately left and right.
inline std::pair<std::vector<float>, std::vector<float>> stereoNoiseVectors (int numSamples, int seed = 1)
{
    std::vector<float> left ((size_t) numSamples), right ((size_t) numSamples);
    juce::Random random (seed);

    for (size_t i = 0; i < (size_t) numSamples; ++i)
    {
        left[i] = random.nextFloat() - 0.5f;
        right[i] = random.nextFloat() - 0.5f;
    }

    return { std::move (left), std::move (right) };
}
} // namespace varnel::bench
