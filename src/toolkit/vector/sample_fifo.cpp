#include "toolkit/vector/vector.h"

#include <cstdint>
#include <cstring>
#include <new>

// Slots from readIndex up to (not including) writeIndex hold the samples, round the end of the
// storage; one slot always stays free, so a full ring never looks empty.

namespace
{
void clear (SampleFifo* fifo)
{
    fifo->data = nullptr;
    fifo->writeIndex = 0;
    fifo->readIndex = 0;
    fifo->slotCount = 0;
}

// memcpy of nothing, which also accepts the null pointer of an empty caller array.
void copySamples (float* dst, const float* src, int count)
{
    if (count > 0)
        std::memcpy (dst, src, (size_t) count * sizeof (float));
}

// Copies n slots from start on, round the end of the storage, to dst.
void copyOut (const SampleFifo* fifo, float* dst, int start, int n)
{
    const int first = n < fifo->slotCount - start ? n : fifo->slotCount - start;
    copySamples (dst, fifo->data + start, first);
    copySamples (dst + first, fifo->data, n - first);
}
} // namespace

SampleFifo* fifo_init (SampleFifo* fifo, int capacity)
{
    clear (fifo);
    // capacity + 1 slots must be countable in the 32-bit slot count.
    if (capacity <= 0 || capacity >= INT32_MAX)
        return fifo;

    float* storage = new (std::nothrow) float[(size_t) capacity + 1]();
    if (storage == nullptr)
        return fifo;
    fifo->data = storage;
    fifo->slotCount = capacity + 1;
    return fifo;
}

// The record is left without storage, so a second release or a transfer after it does nothing
// rather than touch freed memory.
void fifo_release (SampleFifo* fifo)
{
    delete[] fifo->data;
    clear (fifo);
}

void fifo_reset (SampleFifo* fifo)
{
    fifo->writeIndex = 0;
    fifo->readIndex = 0;
    if (fifo->data != nullptr)
        std::memset (fifo->data, 0, (size_t) fifo->slotCount * sizeof (float));
}

int fifo_readable (const SampleFifo* fifo)
{
    const int d = fifo->writeIndex - fifo->readIndex;
    return d < 0 ? d + fifo->slotCount : d;
}

int fifo_writable (const SampleFifo* fifo)
{
    const int d = fifo->readIndex - fifo->writeIndex - 1;
    return d < 0 ? d + fifo->slotCount : d;
}

bool fifo_write (SampleFifo* fifo, const float* src, int n)
{
    if (fifo->slotCount == 0 || n < 0 || n > fifo_writable (fifo))
        return false;

    const int w = fifo->writeIndex, slots = fifo->slotCount;
    const int first = n < slots - w ? n : slots - w;
    copySamples (fifo->data + w, src, first);
    copySamples (fifo->data, src + first, n - first);
    fifo->writeIndex = w + n < slots ? w + n : w + n - slots;
    return true;
}

bool fifo_read (SampleFifo* fifo, float* dst, int n)
{
    if (fifo->slotCount == 0 || n < 0 || n > fifo_readable (fifo))
        return false;

    const int r = fifo->readIndex, slots = fifo->slotCount;
    copyOut (fifo, dst, r, n);
    fifo->readIndex = r + n < slots ? r + n : r + n - slots;
    return true;
}

bool fifo_peek (const SampleFifo* fifo, float* dst, int n, int offset)
{
    const int64_t slots = fifo->slotCount;
    if (slots == 0 || n < 0)
        return false;

    // A true modulo, so that a negative offset looks back at samples already read.
    const int64_t start = (((int64_t) fifo->readIndex + offset) % slots + slots) % slots;
    const int64_t end = start + n, w = fifo->writeIndex;
    const bool holdsWrite = end < slots ? (start <= w && w < end) : (w >= start || w < end - slots);
    if (holdsWrite)
        return false;

    copyOut (fifo, dst, (int) start, n);
    return true;
}
