#include "dsp/HVXVarnelFilter.h"

void HVXVarnelFilter::prepare (float newSampleRate, float newBlockSize)
{
    HVXDSPBase<4>::prepare (newSampleRate, newBlockSize);

    for (auto& section : sections)
        section.prepare (newSampleRate, newBlockSize);

    morphFilter.prepare (newSampleRate, newBlockSize);
    combBank.prepare (newSampleRate, newBlockSize);
    phaser.prepare (newSampleRate, newBlockSize);
}

void HVXVarnelFilter::setFilterMode (int32_t newMode) noexcept
{
    // The stored mode is brought into range first, so a first mode of 0 finds nothing to change.
    mode = juce::jlimit<int32_t> (0, HVXFilterMode::lastMode, mode);

    if (newMode == mode)
    {
        // The engine can differ only after a mode above the range, which the cascade served and
        // which clamps to the last mode: that mode still needs its own engine. Its memories were
        // cleared when the out-of-range mode came in and it has not run since.
        const auto engineOfMode = HVXFilterEngine::forMode (mode);

        if (engine != engineOfMode)
        {
            engine = engineOfMode;
            displayChanged.store (true, std::memory_order_relaxed);
        }

        return;
    }

    mode = newMode;
    resetEngines();
    engine = HVXFilterEngine::forMode (newMode);
    displayChanged.store (true, std::memory_order_relaxed);
}

void HVXVarnelFilter::resetEngines() noexcept
{
    // Only memories are cleared: parameters, ramps and positions stay, and nothing crossfades.
    for (auto& section : sections)
        section.resetStates();

    for (auto& section : morphFilter.sections)
        section.resetStates();

    combBank.reset();
    phaser.resetStages();
}

void HVXVarnelFilter::setParameters (float newCutoff, float newResonance, float newSpread, float newMorph) noexcept
{
    cutoff = newCutoff;
    spread = newSpread;
    resonance = mode >= HVXFilterMode::firstComb && mode <= HVXFilterMode::lastMode
                    ? juce::jlimit (-1.0f, 1.0f, newResonance)
                    : juce::jlimit (0.0f, 1.0f, newResonance);
    morph = mode >= HVXFilterMode::firstPhaser && mode <= HVXFilterMode::lastMode
                ? juce::jlimit (-1.0f, 1.0f, newMorph)
                : juce::jlimit (0.0f, 1.0f, newMorph);

    const float targets[] = { cutoff, resonance, spread, morph };

    for (size_t i = 0; i < 4; ++i)
    {
        if (smoothingEnabled)
            values[i].setTargetValue (targets[i]);
        else
            values[i].setImmediately (targets[i]);
    }
}

void HVXVarnelFilter::processBlock (float* left, float* right, int numSamples) noexcept
{
    switch (engine)
    {
        case HVXFilterEngine::Cascade:
        {
            // Each section runs over the whole block before the next one.
            const auto count = (size_t) juce::jmin<uint64_t> (numActiveSections, maxSections);

            for (size_t i = 0; i < count; ++i)
                sections[i].processBlock (left, right, numSamples);

            break;
        }

        case HVXFilterEngine::Morph:
            for (int i = 0; i < numSamples; ++i)
                morphFilter.processSample (left[i], right[i]);
            break;

        case HVXFilterEngine::Comb:
            for (int i = 0; i < numSamples; ++i)
                combBank.processSample (left[i], right[i]);
            break;

        case HVXFilterEngine::Phaser:
            for (int i = 0; i < numSamples; ++i)
                phaser.processSample (left[i], right[i]);
            break;

        default:
            break;
    }
}
