#include "dsp/analyser/HVXSpectrumVectorOps.h"

#include "dsp/HVXFilterConstants.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#if JUCE_USE_SSE_INTRINSICS
 #include <emmintrin.h>
#endif

namespace
{
constexpr float decibelsPerNeper = 8.6858896380650365f; // 20 / ln 10

float levelToDecibels (float level, float lowestDb, float highestDb) noexcept
{
    // The comparison is false for NaN, which thereby joins zero and denormals at the bottom.
    if (! (level >= std::numeric_limits<float>::min()))
        return lowestDb;

    return juce::jmin (highestDb, juce::jmax (lowestDb, HVXFilterConstants::decibelsPerDecade * std::log10 (level)));
}

#if JUCE_USE_SSE_INTRINSICS
// A float's exponent field starts at bit 23; its bias less one turns the field into the exponent
// of a mantissa in 0.5 .. 1.
constexpr int floatExponentShift = 23;
constexpr float floatExponentBiasLessOne = 126.0f;

// sqrt (0.5): mantissas below it are doubled, so the polynomial works on sqrt (0.5) .. sqrt (2).
constexpr float rootHalf = 0.707106781186547524f;

// The Cephes single-precision logarithm: the coefficients of its mantissa polynomial, highest
// power first, and ln 2 split into a coarse part exact in few bits and a small correction, so
// that exponent times ln 2 adds without rounding away the correction.
constexpr std::array<float, 9> logPolynomial { 7.0376836292e-2f, -1.1514610310e-1f, 1.1676998740e-1f,
                                               -1.2420140846e-1f, 1.4249322787e-1f, -1.6668057665e-1f,
                                               2.0000714765e-1f, -2.4999993993e-1f, 3.3333331174e-1f };
constexpr float ln2Correction = -2.12194440e-4f;
constexpr float ln2Coarse = 0.693359375f;

// Natural logarithm of four positive normal floats: the exponent is split off and the mantissa's
// logarithm comes from the Cephes single-precision polynomial, accurate to about one unit in the
// last place, so that the decibel figures match the scalar path.
__m128 logOfPositiveNormals (__m128 x) noexcept
{
    const auto exponentBits = _mm_srli_epi32 (_mm_castps_si128 (x), floatExponentShift);
    auto exponent = _mm_sub_ps (_mm_cvtepi32_ps (exponentBits), _mm_set1_ps (floatExponentBiasLessOne));

    // Mantissa in 0.5 .. 1.
    const auto mantissaMask = _mm_castsi128_ps (_mm_set1_epi32 (0x007fffff));
    auto m = _mm_or_ps (_mm_and_ps (x, mantissaMask), _mm_set1_ps (0.5f));

    // Shift the mantissa to sqrt(0.5) .. sqrt(2) around 1 so that the polynomial stays accurate.
    const auto belowRootHalf = _mm_cmplt_ps (m, _mm_set1_ps (rootHalf));
    exponent = _mm_sub_ps (exponent, _mm_and_ps (belowRootHalf, _mm_set1_ps (1.0f)));
    m = _mm_sub_ps (_mm_add_ps (m, _mm_and_ps (belowRootHalf, m)), _mm_set1_ps (1.0f));

    const auto z = _mm_mul_ps (m, m);
    auto y = _mm_set1_ps (logPolynomial[0]);

    for (size_t i = 1; i < logPolynomial.size(); ++i)
        y = _mm_add_ps (_mm_mul_ps (y, m), _mm_set1_ps (logPolynomial[i]));

    y = _mm_mul_ps (_mm_mul_ps (y, m), z);

    y = _mm_add_ps (y, _mm_mul_ps (exponent, _mm_set1_ps (ln2Correction)));
    y = _mm_sub_ps (y, _mm_mul_ps (z, _mm_set1_ps (0.5f)));

    return _mm_add_ps (_mm_add_ps (m, y), _mm_mul_ps (exponent, _mm_set1_ps (ln2Coarse)));
}
#endif
} // namespace

void HVXSpectrumVectorOps::complexToMagnitudes (float* data, int numBins) noexcept
{
    int k = 0;

#if JUCE_USE_SSE_INTRINSICS
    // Bins k .. k + 3 are read from data[2k .. 2k + 7] before data[k .. k + 3] is written, and
    // every later read lies beyond, so working in place is safe.
    for (; k + 4 <= numBins; k += 4)
    {
        const auto firstPair = _mm_loadu_ps (data + 2 * (std::ptrdiff_t) k);
        const auto secondPair = _mm_loadu_ps (data + 2 * (std::ptrdiff_t) k + 4);
        const auto re = _mm_shuffle_ps (firstPair, secondPair, _MM_SHUFFLE (2, 0, 2, 0));
        const auto im = _mm_shuffle_ps (firstPair, secondPair, _MM_SHUFFLE (3, 1, 3, 1));
        _mm_storeu_ps (data + k, _mm_sqrt_ps (_mm_add_ps (_mm_mul_ps (re, re), _mm_mul_ps (im, im))));
    }
#endif

    for (; k < numBins; ++k)
    {
        const auto re = data[2 * (std::ptrdiff_t) k];
        const auto im = data[2 * (std::ptrdiff_t) k + 1];
        data[k] = std::sqrt (re * re + im * im);
    }
}

void HVXSpectrumVectorOps::holdPeaks (float* peaks, const float* left, const float* right, int numBins, float decay) noexcept
{
    int k = 0;

#if JUCE_USE_SSE_INTRINSICS
    // max_ps answers its second operand when either is NaN: the decayed peak goes first, so an
    // old NaN gives way to the new magnitude at once.
    const auto decayFactor = _mm_set1_ps (decay);

    for (; k + 8 <= numBins; k += 8)
    {
        for (int half = 0; half < 8; half += 4)
        {
            const auto newMagnitude = _mm_max_ps (_mm_loadu_ps (left + k + half), _mm_loadu_ps (right + k + half));
            const auto decayed = _mm_mul_ps (_mm_loadu_ps (peaks + k + half), decayFactor);
            _mm_storeu_ps (peaks + k + half, _mm_max_ps (decayed, newMagnitude));
        }
    }
#endif

    for (; k < numBins; ++k)
    {
        const auto newMagnitude = left[k] > right[k] ? left[k] : right[k];
        const auto decayed = peaks[k] * decay;
        peaks[k] = decayed > newMagnitude ? decayed : newMagnitude;
    }
}

void HVXSpectrumVectorOps::levelsToDecibels (float* levels, int count, float lowestDb, float highestDb) noexcept
{
    int i = 0;

#if JUCE_USE_SSE_INTRINSICS
    const auto lowest = _mm_set1_ps (lowestDb);
    const auto highest = _mm_set1_ps (highestDb);
    const auto smallestNormal = _mm_set1_ps (std::numeric_limits<float>::min());
    const auto scale = _mm_set1_ps (decibelsPerNeper);

    for (; i + 4 <= count; i += 4)
    {
        const auto level = _mm_loadu_ps (levels + i);
        // False for NaN as well: such lanes take the lowest level.
        const auto usable = _mm_cmpge_ps (level, smallestNormal);
        const auto safeLevel = _mm_or_ps (_mm_and_ps (usable, level), _mm_andnot_ps (usable, _mm_set1_ps (1.0f)));
        auto db = _mm_mul_ps (logOfPositiveNormals (safeLevel), scale);
        db = _mm_min_ps (highest, _mm_max_ps (lowest, db));
        _mm_storeu_ps (levels + i, _mm_or_ps (_mm_and_ps (usable, db), _mm_andnot_ps (usable, lowest)));
    }
#endif

    for (; i < count; ++i)
        levels[i] = levelToDecibels (levels[i], lowestDb, highestDb);
}
