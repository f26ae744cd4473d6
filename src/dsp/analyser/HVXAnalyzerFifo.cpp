/*
 * Carries stereo samples from pushSamples to readNextFrame through a circular buffer and turns
 * them into overlapping, zero-padded frames. The write index moves only after samples are copied
 * in, and the read index only after a frame is copied out, so neither side touches a region the
 * other still uses. Equal indices mean an empty ring. The constructor fixes every size, and the
 * copy helpers rely on those sizes.
 */
#include "dsp/analyser/HVXAnalyzerFifo.h"

#include <stdexcept>

namespace
{
int checkedHop (int windowLength, int overlapFactor)
{
    // Runs in the initialiser list, so a zero overlap is refused before the division and the hop
    // is at least 1.
    if (overlapFactor <= 0 || windowLength < overlapFactor)
        throw std::invalid_argument ("HVXAnalyzerFifo: the window must hold at least one sample per overlap step");

    return windowLength / overlapFactor;
}
} // namespace

HVXAnalyzerFifo::HVXAnalyzerFifo (int overlap, int window, int fft)
    : overlapFactor (overlap),
      windowLength (window),
      fftSize (fft),
      hopSize (checkedHop (window, overlap)),
      workLength (2 * fft),
      capacity (2 * fft + overlap * hopSize)
{
    if (fftSize < windowLength)
        throw std::invalid_argument ("HVXAnalyzerFifo: the FFT must be at least as long as the window");

    ring.setSize (2, capacity);

    // Kept as raw pointers: JUCE's buffer accessors also write its "cleared" flag, which the two
    // threads must not share.
    for (int channel = 0; channel < 2; ++channel)
    {
        ringChannels[channel] = ring.getWritePointer (channel);
        juce::FloatVectorOperations::clear (ringChannels[channel], capacity);
    }

    work.setSize (2, workLength);
}

int HVXAnalyzerFifo::waitingBetween (int write, int read) const noexcept
{
    const auto waiting = write - read;
    // A negative difference means the writer has wrapped and the reader has not: with capacity
    // 5120, write 10 and read 5000 give -4990 + 5120 = 130.
    return waiting < 0 ? waiting + capacity : waiting;
}

int HVXAnalyzerFifo::getNumWaiting() const noexcept
{
    return waitingBetween (writeIndex.load (std::memory_order_acquire), readIndex.load (std::memory_order_acquire));
}

void HVXAnalyzerFifo::copyIntoRing (const float* source, int channel, int start, int count) noexcept
{
    // With capacity 5120, 300 samples from position 5000 split into 120 at the end and 180 at the
    // start. One split is enough because count stays below capacity.
    const auto firstPart = juce::jmin (count, capacity - start);
    auto* destination = ringChannels[channel];

    juce::FloatVectorOperations::copy (destination + start, source, firstPart);

    if (count > firstPart)
        juce::FloatVectorOperations::copy (destination, source + firstPart, count - firstPart);
}

void HVXAnalyzerFifo::copyFromRing (float* destination, int channel, int start, int count) const noexcept
{
    const auto firstPart = juce::jmin (count, capacity - start);
    const auto* source = ringChannels[channel];

    juce::FloatVectorOperations::copy (destination, source + start, firstPart);

    if (count > firstPart)
        juce::FloatVectorOperations::copy (destination + firstPart, source, count - firstPart);
}

void HVXAnalyzerFifo::pushSamples (const float* left, const float* right, int numSamples) noexcept
{
    if (numSamples <= 0 || left == nullptr || right == nullptr)
        return;

    // The acquire pairs with the reader's release, so the slots counted as free have already been
    // copied out.
    const auto read = readIndex.load (std::memory_order_acquire);
    const auto write = writeIndex.load (std::memory_order_relaxed);
    // One slot stays empty, since a completely full ring would have equal indices and look empty.
    const auto free = capacity - 1 - waitingBetween (write, read);
    const auto count = juce::jmin (free, numSamples);

    if (count > 0)
    {
        copyIntoRing (left, 0, write, count);
        copyIntoRing (right, 1, write, count);

        const auto next = write + count;
        writeIndex.store (next >= capacity ? next - capacity : next, std::memory_order_release);
    }
}

bool HVXAnalyzerFifo::readNextFrame() noexcept
{
    const auto write = writeIndex.load (std::memory_order_acquire);
    const auto read = readIndex.load (std::memory_order_relaxed);

    if (waitingBetween (write, read) < windowLength)
        return false;

    for (int channel = 0; channel < 2; ++channel)
    {
        auto* frame = work.getWritePointer (channel);
        copyFromRing (frame, channel, read, windowLength);
        juce::FloatVectorOperations::clear (frame + windowLength, fftSize - windowLength);
    }

    // Advancing by the hop alone leaves windowLength - hopSize samples to open the next frame: 768
    // for a window of 1024 and a hop of 256.
    const auto next = read + hopSize;
    readIndex.store (next >= capacity ? next - capacity : next, std::memory_order_release);
    return true;
}

void HVXAnalyzerFifo::reset() noexcept
{
    // Acquiring both indices orders this reset after every block the audio thread finished
    // writing and every frame the analysis thread finished reading.
    (void) writeIndex.load (std::memory_order_acquire);
    (void) readIndex.load (std::memory_order_acquire);

    for (auto* channel : ringChannels)
        juce::FloatVectorOperations::clear (channel, capacity);

    work.clear();
    readIndex.store (0, std::memory_order_release);
    writeIndex.store (0, std::memory_order_release);
}
