#pragma once

#include <cmath>

// Equal-tempered pitch: MIDI note numbers and frequencies, with note 69 at 440 Hz. The
// conversions run in the precision of their argument (float or double), in the order written
// here, so that every caller keeps the results it was tuned and tested on.
namespace HVXPitch
{
inline constexpr double concertPitchHz = 440.0;
inline constexpr double concertPitchNote = 69.0;
inline constexpr double semitonesPerOctave = 12.0;

// The frequency of a (fractional) note number.
template <typename Value>
Value noteToHz (Value note) noexcept
{
    return (Value) concertPitchHz * std::exp2 ((note - (Value) concertPitchNote) / (Value) semitonesPerOctave);
}

// The (fractional) note number of a frequency.
template <typename Value>
Value hzToNote (Value frequency) noexcept
{
    return (Value) semitonesPerOctave * std::log2 (frequency / (Value) concertPitchHz) + (Value) concertPitchNote;
}
} // namespace HVXPitch
