/*
 * Hands a stereo section's rate, coefficients and stage states from one thread to another as a
 * set. write and read wrap their field accesses in the sequence lock, and store and load handle
 * one channel's record inside them. The accesses are relaxed because the lock's sequence number
 * and fences supply the ordering.
 */
#include "dsp/HVXPublishedSection.h"

void HVXPublishedSection::write (float newSampleRate, float newBlockSize, const Coefficients& newLeft,
                                 const Coefficients& newRight,
                                 const std::array<HVXIIRFilter::Stage, numStages>& newStages) noexcept
{
    // The sequence number is odd while this lambda runs, for example 6, 7, then 8, so a reader
    // that meets 7 or sees the number change tries again.
    lock.write ([&] {
        sampleRate.store (newSampleRate, std::memory_order_relaxed);
        blockSize.store (newBlockSize, std::memory_order_relaxed);
        store (left, newLeft);
        store (right, newRight);

        for (std::size_t i = 0; i < numStages; ++i)
        {
            stages[i].s1.store (newStages[i].s1, std::memory_order_relaxed);
            stages[i].s2.store (newStages[i].s2, std::memory_order_relaxed);
            stages[i].order.store (newStages[i].order, std::memory_order_relaxed);
        }
    });
}

bool HVXPublishedSection::read (Contents& contents) const noexcept
{
    // May run many times in one call; each pass overwrites every field of contents, so nothing
    // remains from an earlier attempt.
    return lock.read ([&] {
        contents.sampleRate = sampleRate.load (std::memory_order_relaxed);
        contents.blockSize = blockSize.load (std::memory_order_relaxed);
        load (contents.left, left);
        load (contents.right, right);

        for (std::size_t i = 0; i < numStages; ++i)
        {
            contents.s1[i] = stages[i].s1.load (std::memory_order_relaxed);
            contents.s2[i] = stages[i].s2.load (std::memory_order_relaxed);
            contents.orders[i] = stages[i].order.load (std::memory_order_relaxed);
        }
    });
}

// Call only inside lock.write, and keep its fields matched with load.
void HVXPublishedSection::store (Record& destination, const Coefficients& source) noexcept
{
    destination.a1.store (source.a1, std::memory_order_relaxed);
    destination.a2.store (source.a2, std::memory_order_relaxed);
    destination.b1.store (source.b1, std::memory_order_relaxed);
    destination.b2.store (source.b2, std::memory_order_relaxed);
    destination.b0.store (source.b0, std::memory_order_relaxed);
    destination.order.store (source.order, std::memory_order_relaxed);
}

void HVXPublishedSection::load (Coefficients& destination, const Record& source) noexcept
{
    destination.a1 = source.a1.load (std::memory_order_relaxed);
    destination.a2 = source.a2.load (std::memory_order_relaxed);
    destination.b1 = source.b1.load (std::memory_order_relaxed);
    destination.b2 = source.b2.load (std::memory_order_relaxed);
    destination.b0 = source.b0.load (std::memory_order_relaxed);
    destination.order = source.order.load (std::memory_order_relaxed);
}
