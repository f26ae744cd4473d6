/*
 * Times a stereo phaser against a reference implementation on the same seeded noise. One shared
 * routine builds both and wraps each in a lambda that processes a full block in short pieces. The
 * two lambdas go to compareWithFloor, which runs them for the static and the automated benchmarks.
 * Filter states carry over from one round to the next, while the audio is restored each time.
 */
#include "dsp/HVXPhaserFilter.h"

#include "BenchSupport.h"
#include "ReferenceFloors.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

// Cost of the phaser with eight stages per channel, per stereo frame, next to its floor in the
// same run: eight hand-written all-pass stages per channel with feedback, each designed for every
// sample when moving. Argument: sample rate.
// Automated: new stage frequencies every 32 samples, so every stage recomputes every sample.
namespace
{
constexpr int blockSize = 512;
// Must divide blockSize: every call processes a full 32 samples, so a remainder would run past the
// arrays. Here 512 / 32 gives 16 pieces.
constexpr int setUpInterval = 32;

void setUpStages (HVXPhaserFilter& phaser, float frequency, float q)
{
    for (size_t j = 0; j < phaser.numStages.load(); ++j)
    {
        phaser.stagesLeft[j].setParameters (HVXMonoTPTFilter::AllPass, frequency, q);
        // The right channel sits 1.5 times higher, so a 10 kHz target puts it at 15 kHz, still
        // below Nyquist at 48 kHz.
        phaser.stagesRight[j].setParameters (HVXMonoTPTFilter::AllPass, frequency * 1.5f, q);
    }
}

void runPhaser (benchmark::State& state, bool automated)
{
    juce::ScopedNoDenormals noDenormals;
    const auto sampleRate = (float) state.range (0);

    auto phaser = std::make_unique<HVXPhaserFilter>();
    phaser->prepare (sampleRate, (float) blockSize);
    phaser->setVariant (3);
    phaser->setFeedbackAmount (0.7f);
    const auto q = phaser->qRange.convertFrom0to1 (0.5f);
    setUpStages (*phaser, 1000.0f, q);

    varnel::bench::floors::Phaser floor;
    floor.q = q;
    floor.prepare (sampleRate, 1000.0f, automated);

    std::array<float, blockSize> sourceLeft {}, sourceRight {}, left {}, right {}, floorLeft {}, floorRight {};
    juce::Random random (3);
    for (size_t i = 0; i < (size_t) blockSize; ++i)
    {
        sourceLeft[i] = random.nextFloat() * 2.0f - 1.0f;
        sourceRight[i] = random.nextFloat() * 2.0f - 1.0f;
    }

    std::vector<float> targets (4096);
    // Spreads targets evenly in pitch from 100 Hz to 10 kHz: a draw of 0.5 gives 100 * 10 = 1000
    // Hz.
    for (auto& target : targets)
        target = 100.0f * std::pow (100.0f, random.nextFloat());
    // Separate positions let both sides walk the same target sequence, however their rounds are
    // interleaved.
    size_t nextTarget = 0, nextFloorTarget = 0;

    const auto ours = [&] {
        // Processing is in place, so without this copy each round would filter the previous
        // round's output.
        left = sourceLeft;
        right = sourceRight;

        for (int start = 0; start < blockSize; start += setUpInterval)
        {
            if (automated)
            {
                setUpStages (*phaser, targets[nextTarget], q);
                nextTarget = (nextTarget + 1) % targets.size();
            }

            phaser->processBlock (left.data() + start, right.data() + start, setUpInterval);
        }

        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    };

    const auto reference = [&] {
        floorLeft = sourceLeft;
        floorRight = sourceRight;

        for (int start = 0; start < blockSize; start += setUpInterval)
        {
            // Called in static runs too; the flag given to prepare is what tells the floor which
            // case it is in.
            floor.setFrequency (targets[nextFloorTarget]);
            nextFloorTarget = (nextFloorTarget + 1) % targets.size();
            floor.process (floorLeft.data() + start, floorRight.data() + start, setUpInterval);
        }

        benchmark::DoNotOptimize (floorLeft.data());
        benchmark::DoNotOptimize (floorRight.data());
    };

    varnel::bench::compareWithFloor (state, blockSize, ours, reference);
}

void BM_Phaser8Static (benchmark::State& state) { runPhaser (state, false); }
void BM_Phaser8Automated (benchmark::State& state) { runPhaser (state, true); }
} // namespace

BENCHMARK (BM_Phaser8Static)->Arg (48000)->Arg (192000);
BENCHMARK (BM_Phaser8Automated)->Arg (48000)->Arg (192000);
