/*
 * Copies a filter's settings and the block's crossover and mix values into atomics inside one
 * locked write, and copies them back out inside one locked read. The single values need only
 * relaxed order because the lock keeps the set together. A separate flag, stored with release
 * order and loaded with acquire order, tells a reader whether there is a first set to read.
 */
#include "plugin/HVXFilterDisplaySnapshot.h"

void HVXFilterDisplaySnapshot::publish (const HVXVarnelFilter& filter, bool isCrossoverActive, float newCrossoverFrequency,
                                        float newLastWet, float newDryWet) noexcept
{
    constexpr auto relaxed = std::memory_order_relaxed;
    const auto& f = filter;

    lock.write ([&] {
        mode.store (f.getMode(), relaxed);
        engine.store (f.getEngine(), relaxed);
        cutoff.store (f.getCutoff(), relaxed);
        resonance.store (f.getResonance(), relaxed);
        spread.store (f.getSpread(), relaxed);
        morph.store (f.getMorph(), relaxed);
        numActiveSections.store ((int) f.getNumActiveSections(), relaxed);

        for (size_t i = 0; i < sectionQ.size(); ++i)
            sectionQ[i].store (f.getSectionQ (i), relaxed);

        crossoverActive.store (isCrossoverActive, relaxed);
        crossoverFrequency.store (newCrossoverFrequency, relaxed);
        lastWet.store (newLastWet, relaxed);
        dryWet.store (newDryWet, relaxed);
    });

    // Raised only after the write has ended, so a reader that sees true also sees a completed
    // publication. It is never lowered again.
    valid.store (true, std::memory_order_release);
}

bool HVXFilterDisplaySnapshot::read (Values& values) const
{
    // Before the first publication `values` is left untouched and keeps whatever the caller put
    // there.
    if (! valid.load (std::memory_order_acquire))
        return false;

    constexpr auto relaxed = std::memory_order_relaxed;

    // The body only overwrites fields, so it gives the same result should the lock run it more
    // than once.
    lock.read ([&] {
        values.mode = mode.load (relaxed);
        values.engine = engine.load (relaxed);
        values.cutoff = cutoff.load (relaxed);
        values.resonance = resonance.load (relaxed);
        values.spread = spread.load (relaxed);
        values.morph = morph.load (relaxed);
        values.numActiveSections = numActiveSections.load (relaxed);

        for (size_t i = 0; i < values.sectionQ.size(); ++i)
            values.sectionQ[i] = sectionQ[i].load (relaxed);

        values.crossoverActive = crossoverActive.load (relaxed);
        values.crossoverFrequency = crossoverFrequency.load (relaxed);
        values.lastWet = lastWet.load (relaxed);
        values.dryWet = dryWet.load (relaxed);
    });

    return true;
}
