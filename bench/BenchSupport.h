#pragma once

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <utility>
#include <vector>

// Every benchmark of a signal path reports one counter, "ns_per_frame": nanoseconds of CPU time per
// stereo frame. Benchmarks measured against a reference floor (ReferenceFloors.h) also report the
// floor's "floor_ns_per_frame" from the same run and the ratio of the two.
namespace varnel::bench
{
// The CPU time of the calling thread, which a loaded machine's other work does not inflate.
inline double threadSeconds()
{
    timespec time {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &time);
    return (double) time.tv_sec + (double) time.tv_nsec * 1.0e-9;
}

// Reports "ns_per_frame" of a benchmark that processed `framesPerIteration` frames in every
// iteration of its loop, which started (threadSeconds) at `start`.
inline void reportTimePerFrame (benchmark::State& state, int framesPerIteration, double start)
{
    const auto frames = (double) state.iterations() * framesPerIteration;
    state.counters["ns_per_frame"] = frames > 0.0 ? (threadSeconds() - start) * 1.0e9 / frames : 0.0;
}

inline double median (std::vector<double> values)
{
    if (values.empty())
        return 0.0;

    std::nth_element (values.begin(), values.begin() + (long) values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The cost of reading the thread's CPU clock twice around nothing (a system call), to take off
// every timed interval.
inline double timerOverheadSeconds()
{
    std::vector<double> intervals;

    for (int i = 0; i < 101; ++i)
    {
        const double start = threadSeconds();
        intervals.push_back (threadSeconds() - start);
    }

    return median (intervals);
}

// Runs `ours` and `floor` (each processing `framesPerRound` frames per call, input refreshed by the
// callee) in alternating measurements, so that both see the same load of the machine and the same
// state of its caches, and reports the medians over the measurements: "ns_per_frame" (ours),
// "floor_ns_per_frame" and "ratio_to_floor" (the median of the per-measurement ratios). Each
// measurement repeats its rounds until it lasts about 50 microseconds, and the clock's own cost is
// taken off, so that fast paths are not measured against the clock.
template <typename Ours, typename Floor>
void compareWithFloor (benchmark::State& state, int framesPerRound, Ours&& ours, Floor&& floor)
{
    constexpr double targetSeconds = 50.0e-6;
    const double overhead = timerOverheadSeconds();

    const auto timeRounds = [overhead] (auto& run, int rounds) {
        const double start = threadSeconds();

        for (int i = 0; i < rounds; ++i)
            run();

        return std::max (0.0, threadSeconds() - start - overhead);
    };

    const auto roundsFor = [&] (auto& run) {
        const double once = std::max (1.0e-9, timeRounds (run, 1));
        return std::max (1, (int) std::ceil (targetSeconds / once));
    };

    const int oursRounds = roundsFor (ours);
    const int floorRounds = roundsFor (floor);

    std::vector<double> oursTimes, floorTimes, ratios;
    bool floorFirst = false;

    for (auto _ : state)
    {
        double oursSeconds = 0.0, floorSeconds = 0.0;

        // Alternate which one goes first, so that neither always inherits the other's caches.
        for (int pass = 0; pass < 2; ++pass)
        {
            if ((pass == 0) == floorFirst)
                floorSeconds = timeRounds (floor, floorRounds) / floorRounds;
            else
                oursSeconds = timeRounds (ours, oursRounds) / oursRounds;
        }

        floorFirst = ! floorFirst;
        oursTimes.push_back (oursSeconds * 1.0e9 / framesPerRound);
        floorTimes.push_back (floorSeconds * 1.0e9 / framesPerRound);

        if (floorSeconds > 0.0)
            ratios.push_back (oursSeconds / floorSeconds);
    }

    state.counters["ns_per_frame"] = median (oursTimes);
    state.counters["floor_ns_per_frame"] = median (floorTimes);
    state.counters["ratio_to_floor"] = median (ratios);
}

// Times `ours` alone (processing `framesPerRound` frames per call) and reports "ns_per_frame".
template <typename Ours>
void timeAlone (benchmark::State& state, int framesPerRound, Ours&& ours)
{
    const double start = threadSeconds();

    for (auto _ : state)
        ours();

    reportTimePerFrame (state, framesPerRound, start);
}

// For cases that have a reference floor, measures against it; for the others, times ours alone.
template <typename Ours, typename Floor>
void compareWithFloorWhereThereIsOne (benchmark::State& state, bool hasFloor, int framesPerRound, Ours&& ours, Floor&& floor)
{
    if (hasFloor)
        compareWithFloor (state, framesPerRound, ours, floor);
    else
        timeAlone (state, framesPerRound, ours);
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
