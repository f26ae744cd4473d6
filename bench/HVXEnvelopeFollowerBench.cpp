/*
 * Times two kinds of envelope follower on fixed, seeded noise: one that takes a whole stereo block
 * per call, and a pair of detectors stepped sample by sample, one per channel. Both benchmarks
 * prepare their followers and input before they read the thread's CPU clock, so reportTimePerFrame
 * divides little more than the loop's own time by the frames processed.
 */
#include "BenchSupport.h"

#include "dsp/HVXBlockEnvelopeFollower.h"
#include "dsp/HVXEnvelopeFollower.h"

// The node's block follower: block peaks and one detector step per block.
static void BM_BlockEnvelopeFollower (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    HVXBlockEnvelopeFollower follower;
    follower.prepare (48000.0f);
    const auto block = varnel::bench::noiseBlock (blockSize, 0.5f);

    const double timingStart = varnel::bench::threadSeconds();

    for (auto _ : state)
        benchmark::DoNotOptimize (follower.processBlock (block, 0.01f, 0.2f));

    varnel::bench::reportTimePerFrame (state, blockSize, timingStart);
}
BENCHMARK (BM_BlockEnvelopeFollower)->ArgName ("block")->Arg (64)->Arg (512);

// One detector per channel stepped every sample, as in the limiter. Argument: detector type.
static void BM_EnvelopeFollowerStep (benchmark::State& state)
{
    constexpr int blockSize = 512;
    HVXEnvelopeFollower left { -2.0f }, right { -2.0f };
    for (auto* detector : { &left, &right })
    {
        detector->setDetectorType (static_cast<HVXEnvelopeFollower::DetectorType> (state.range (0)));
        // Both channels get the same settings; at 48 kHz, 4800 samples are 100 ms and 1200 samples
        // are 25 ms.
        detector->setAttackSamples (4800.0f);
        detector->setReleaseSamples (1200.0f);
    }
    const auto block = varnel::bench::noiseBlock (blockSize, 0.5f);

    const double timingStart = varnel::bench::threadSeconds();

    for (auto _ : state)
    {
        const auto* l = block.getReadPointer (0);
        const auto* r = block.getReadPointer (1);
        for (int i = 0; i < blockSize; ++i)
        {
            // One pass steps both detectors but counts as one frame, so the reported time covers
            // two steps.
            benchmark::DoNotOptimize (left.envelopeFollowerStep (l[i]));
            benchmark::DoNotOptimize (right.envelopeFollowerStep (r[i]));
        }
    }

    varnel::bench::reportTimePerFrame (state, blockSize, timingStart);
}
BENCHMARK (BM_EnvelopeFollowerStep)->ArgName ("type")->DenseRange (0, 3);
