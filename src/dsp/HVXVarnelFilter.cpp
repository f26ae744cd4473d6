#include "dsp/HVXVarnelFilter.h"

#include "dsp/HVXCopyRelaxed.h"
#include "dsp/HVXFilterTypeSetup.h"

using hvx::copyRelaxed;

namespace
{
// The change flags are raised by the audio thread and cleared only by the display, which holds
// the filter as const: these flags exist for exactly this exchange.
bool takeFlag (const std::atomic<bool>& flag) noexcept
{
    return const_cast<std::atomic<bool>&> (flag).exchange (false, std::memory_order_acq_rel);
}

bool peekFlag (const std::atomic<bool>& flag) noexcept
{
    return flag.load (std::memory_order_acquire);
}
} // namespace

void HVXVarnelFilter::prepare (float newSampleRate, float newBlockSize)
{
    HVXDSPBase<4>::prepare (newSampleRate, newBlockSize);

    for (auto& section : sections)
        section.prepare (newSampleRate, newBlockSize);

    morphFilter.prepare (newSampleRate, newBlockSize);
    combBank.prepare (newSampleRate, newBlockSize);
    phaser.prepare (newSampleRate, newBlockSize);
}

void HVXVarnelFilter::configure (HVXFilterMode newMode, float newCutoff, float newResonance, float newSpread,
                                 float newMorph) noexcept
{
    setFilterMode (newMode);
    setParameters (newCutoff, newResonance, newSpread, newMorph);

    // The engines work with the values as setParameters limited them for the type.
    HVXFilterTypeSetup::setUpEngine (*this, newMode, newCutoff, getResonance(), newSpread, getMorph());
}

void HVXVarnelFilter::setFilterMode (HVXFilterMode newMode) noexcept
{
    // The stored mode is brought into range first, so a first mode of 0 finds nothing to change.
    const auto storedValue = juce::jlimit<int32_t> (0, HVXFilterModes::toStored (HVXFilterModes::lastMode),
                                                    HVXFilterModes::toStored (mode.load (std::memory_order_relaxed)));
    const auto storedMode = static_cast<HVXFilterMode> (storedValue);
    mode.store (storedMode, std::memory_order_relaxed);

    if (newMode == storedMode)
    {
        // The engine can differ only after a mode above the range, which the cascade served and
        // which clamps to the last mode: that mode still needs its own engine. Its memories were
        // cleared when the out-of-range mode came in and it has not run since.
        const auto engineOfMode = HVXFilterModes::engineOf (storedMode);

        if (engine.load (std::memory_order_relaxed) != engineOfMode)
        {
            engine.store (engineOfMode, std::memory_order_relaxed);
            displayChanged.store (true, std::memory_order_release);
        }

        return;
    }

    mode.store (newMode, std::memory_order_relaxed);
    resetEngines();
    engine.store (HVXFilterModes::engineOf (newMode), std::memory_order_relaxed);
    displayChanged.store (true, std::memory_order_release);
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
    const auto modeInForce = mode.load (std::memory_order_relaxed);

    const float targets[] = {
        newCutoff,
        HVXFilterModes::hasBipolarResonance (modeInForce) ? juce::jlimit (-1.0f, 1.0f, newResonance)
                                                          : juce::jlimit (0.0f, 1.0f, newResonance),
        newSpread,
        HVXFilterModes::hasBipolarMorph (modeInForce) ? juce::jlimit (-1.0f, 1.0f, newMorph) : juce::jlimit (0.0f, 1.0f, newMorph)
    };

    cutoff.store (targets[0], std::memory_order_relaxed);
    resonance.store (targets[1], std::memory_order_relaxed);
    spread.store (targets[2], std::memory_order_relaxed);
    morph.store (targets[3], std::memory_order_relaxed);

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
    switch (engine.load (std::memory_order_relaxed))
    {
        case HVXFilterEngine::Cascade:
        {
            // Each section runs over the whole block before the next one.
            const auto count = (size_t) juce::jmin<uint64_t> (numActiveSections.load (std::memory_order_relaxed), maxSections);

            for (size_t i = 0; i < count; ++i)
                sections[i].processBlock (left, right, numSamples);

            break;
        }

        case HVXFilterEngine::Morph:
            morphFilter.processBlock (left, right, numSamples);
            break;

        case HVXFilterEngine::Comb:
            combBank.processBlock (left, right, numSamples);
            break;

        case HVXFilterEngine::Phaser:
            phaser.processBlock (left, right, numSamples);
            break;
    }
}

void HVXVarnelFilter::copyFrom (const HVXVarnelFilter& source)
{
    if (&source == this)
        return;

    // The source's rate is fixed once it is shared with the display; a new one prepares every
    // engine of the copy here, on the message thread.
    if (! isPrepared() || sampleRate != source.sampleRate)
        prepare (source.sampleRate, source.blockSize);

    copyRelaxed (mode, source.mode);
    copyRelaxed (engine, source.engine);
    copyRelaxed (cutoff, source.cutoff);
    copyRelaxed (resonance, source.resonance);
    copyRelaxed (spread, source.spread);
    copyRelaxed (morph, source.morph);
    copyRelaxed (numActiveSections, source.numActiveSections);

    for (size_t i = 0; i < maxSections; ++i)
    {
        copyRelaxed (sectionQ[i], source.sectionQ[i]);
        sections[i].copyFrom (source.sections[i]);
    }

    values[0].setImmediately (cutoff.load (std::memory_order_relaxed));
    values[1].setImmediately (resonance.load (std::memory_order_relaxed));
    values[2].setImmediately (spread.load (std::memory_order_relaxed));
    values[3].setImmediately (morph.load (std::memory_order_relaxed));

    // The morph engine is evaluated from its mode, its last morph position and resonance value
    // (the copy holds the value with no glide) and its sections.
    copyRelaxed (morphFilter.mode, source.morphFilter.mode);
    copyRelaxed (morphFilter.lastMorph, source.morphFilter.lastMorph);
    copyRelaxed (morphFilter.lastResonance, source.morphFilter.lastResonance);
    morphFilter.getValues()[HVXMorphFilter::resonance].setImmediately (morphFilter.lastResonance.load (std::memory_order_relaxed));

    for (size_t i = 0; i < morphFilter.sections.size(); ++i)
        morphFilter.sections[i].copyFrom (source.morphFilter.sections[i]);

    combBank.copyFrom (source.combBank);
    phaser.copyFrom (source.phaser);
}

template <typename Visit>
bool HVXVarnelFilter::visitDisplayFlags (Visit&& visit) const
{
    bool any = false;
    const auto see = [&] (const std::atomic<bool>& flag) { any = visit (flag) || any; };

    if (! morphFilter.sectionList.isEmpty())
    {
        see (morphFilter.morphChanged);

        for (const auto& section : morphFilter.sections)
            see (section.coefficientsChangedFlag());
    }

    see (combBank.getCombA().displayChanged);
    see (combBank.getCombB().displayChanged);

    for (const auto& section : combBank.getSections())
        see (section.coefficientsChangedFlag());

    for (size_t i = 0; i < (size_t) HVXPhaserFilter::maxStages; ++i)
    {
        see (phaser.stagesLeft[i].displayChanged);
        see (phaser.stagesRight[i].displayChanged);
    }

    see (phaser.displayChanged);

    for (const auto& section : sections)
        see (section.coefficientsChangedFlag());

    see (displayChanged);
    return any;
}

bool HVXVarnelFilter::hasDisplayChange() const noexcept
{
    return visitDisplayFlags (peekFlag);
}

bool HVXVarnelFilter::consumeDisplayChange() const noexcept
{
    return visitDisplayFlags (takeFlag);
}
