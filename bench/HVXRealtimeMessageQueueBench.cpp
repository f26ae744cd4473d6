#include "foundation/HVXAudioThreadScope.h"
#include "foundation/HVXRealtimeMessageQueue.h"

#include <benchmark/benchmark.h>

// The audio thread's share of a bus post: build the message from a shared name and two numbers and
// push it; the message thread's pop is timed with it, since the two alternate in use.
static void BM_RealtimeMessagePushPop (benchmark::State& state)
{
    HVXRealtimeMessageQueue queue (256);
    const juce::String name ("OUTPUT_AMP_LEFT");
    HVXMessage received;
    const void* skip = nullptr;
    int i = 0;

    for (auto _ : state)
    {
        HVXAudioThreadScope audioThread;
        benchmark::DoNotOptimize (HVXAudioThreadScope::isActiveOnThisThread());

        HVXMessage message { name, { juce::var (++i), juce::var (0.5), {}, {} } };
        benchmark::DoNotOptimize (queue.push (message, nullptr));
        benchmark::DoNotOptimize (queue.pop (received, skip));
    }
}
BENCHMARK (BM_RealtimeMessagePushPop);

// Pushes only, in bursts of 64 that the consumer then empties outside the timing: the cost the audio
// thread sees when several messages wait in the queue.
static void BM_RealtimeMessagePushBurst (benchmark::State& state)
{
    HVXRealtimeMessageQueue queue (256);
    const juce::String name ("OUTPUT_AMP_LEFT");
    HVXMessage received;
    const void* skip = nullptr;

    for (auto _ : state)
    {
        for (int i = 0; i < 64; ++i)
        {
            HVXMessage message { name, { juce::var (i), {}, {}, {} } };
            benchmark::DoNotOptimize (queue.push (message, nullptr));
        }

        state.PauseTiming();
        while (queue.pop (received, skip))
        {
        }
        state.ResumeTiming();
    }

    state.SetItemsProcessed (state.iterations() * 64);
}
BENCHMARK (BM_RealtimeMessagePushBurst);
