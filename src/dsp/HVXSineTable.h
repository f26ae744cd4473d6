#pragma once

#include <array>

/** One cycle of a sine in 2048 entries, entry i = sin (2 pi i / 2048), shared by every oscillator.
    The table is built once, on the first call of getInstance (an oscillator's construction), never
    on the audio thread. */
class HVXSineTable
{
public:
    static constexpr int size = 2048;
    static constexpr int indexMask = size - 1;

    static const HVXSineTable& getInstance();

    /** The entry at index & 2047, so any index wraps into the table. */
    float operator[] (int index) const noexcept { return entries[(std::size_t) (index & indexMask)]; }

private:
    HVXSineTable();

    std::array<float, size> entries;
};
