#pragma once

// The per-bin and per-group arithmetic of one analysis frame, on SSE where the target has it
// (four values per instruction) with a scalar path for the remainders and for other targets.
struct HVXSpectrumVectorOps
{
    // Turns the interleaved complex bins at `data` (real part of bin k at 2k, imaginary part at
    // 2k + 1) into magnitudes, sqrt (re² + im²), written to data[0 .. numBins - 1] in place.
    static void complexToMagnitudes (float* data, int numBins) noexcept;

    // peaks[k] = max (decay × peaks[k], max (left[k], right[k])), eight bins per step. A value
    // that is not a number in `peaks` lasts no longer than one update.
    static void holdPeaks (float* peaks, const float* left, const float* right, int numBins, float decay) noexcept;

    // Replaces each level (a linear magnitude) by its level in decibels, 20 log10 (level), clamped
    // to lowestDb .. highestDb. Zero, denormal, negative and NaN levels give lowestDb.
    static void levelsToDecibels (float* levels, int count, float lowestDb, float highestDb) noexcept;
};
