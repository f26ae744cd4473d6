#include "toolkit/vector/vector.h"
#include "toolkit/vector/vector_loops.h"

#include <bit>
#include <cmath>
#include <cstdint>

using namespace tkvec;

namespace
{
// Rounding by adding a half in float and truncating, with saturation: |x| up to 2147483520 (the
// largest float below 2^31) converts, larger values give INT32_MAX or INT32_MIN by their sign, and
// a NaN gives INT32_MIN. The selections are written on the bit pattern so that the loop runs in
// vector lanes; the conversion only ever sees values it can represent.
constexpr uint32_t largestConvertibleMagnitude = 0x4effffffu; // 2147483520.0f
constexpr uint32_t positiveInfinityBits = 0x7f800000u;

int32_t roundToInt32 (float x)
{
    const auto bits = std::bit_cast<uint32_t> (x);
    const uint32_t inRange = (bits & 0x7fffffffu) <= largestConvertibleMagnitude ? 0xffffffffu : 0u;
    const float held = std::bit_cast<float> (bits & inRange);

    // The half is added in float, so 0.49999997 rounds to 1 and 8388609 to 8388610. (For -0 the
    // half is subtracted rather than added, which truncates to the same 0.)
    const auto rounded = (uint32_t) (int32_t) (held + std::copysign (0.5f, held));
    const auto saturated = (uint32_t) (bits <= positiveInfinityBits ? INT32_MAX : INT32_MIN);
    return (int32_t) ((rounded & inRange) | (saturated & ~inRange));
}

// Destination and source of one element size: an ascending pass may write over its source.
template <typename Out, typename In, typename Op>
void convertDisjoint (Out* __restrict dst, const In* __restrict src, int n, Op op)
{
    for (int i = 0; i < n; ++i)
        dst[i] = op (src[i]);
}

template <typename Out, typename In, typename Op>
void convert (Out* dst, const In* src, int n, Op op)
{
    if (n <= 0)
        return;

    if (disjoint (dst, (size_t) n * sizeof (Out), src, (size_t) n * sizeof (In)))
        convertDisjoint (dst, src, n, op);
    else
        for (int i = 0; i < n; ++i)
            dst[i] = op (src[i]);
}
} // namespace

void cvec_real_f (float* dst, const ComplexFloat* src, int n)
{
    convert (dst, src, n, [] (ComplexFloat z) { return z.re; });
}

void cvec_imag_f (float* dst, const ComplexFloat* src, int n)
{
    convert (dst, src, n, [] (ComplexFloat z) { return z.im; });
}

// Filled from the last element down, so that dst may be the re array widened in place: element i
// reads re[i] and im[i] before it writes floats 2i and 2i + 1, above every entry still unread.
void cvec_from_parts_f (ComplexFloat* dst, const float* re, const float* im, int n)
{
    if (re != nullptr && im != nullptr)
        for (int i = n - 1; i >= 0; --i)
            dst[i] = { re[i], im[i] };
    else if (re != nullptr)
        for (int i = n - 1; i >= 0; --i)
            dst[i] = { re[i], 0.0f };
    else if (im != nullptr)
        for (int i = n - 1; i >= 0; --i)
            dst[i] = { 0.0f, im[i] };
    else
        for (int i = n - 1; i >= 0; --i)
            dst[i] = { 0.0f, 0.0f };
}

// Positions are formed in 64 bits: start + i * stride cannot overflow on the way.
void vec_gather_f (float* dst, const float* src, int n, int stride, int start)
{
    for (int i = 0; i < n; ++i)
        dst[i] = src[(int64_t) start + (int64_t) i * stride];
}

void vec_scatter_f (float* dst, const float* src, int n, int stride, int start)
{
    for (int i = 0; i < n; ++i)
        dst[(int64_t) start + (int64_t) i * stride] = src[i];
}

// Widening cannot run in place (the front of the output covers unread input); an overlapping call
// gets the ascending pass all the same.
void vec_float_to_double (double* dst, const float* src, int n)
{
    convert (dst, src, n, [] (float v) { return (double) v; });
}

void vec_double_to_float (float* dst, const double* src, int n)
{
    convert (dst, src, n, [] (double v) { return (float) v; });
}

void vec_float_to_int32 (int32_t* dst, const float* src, int n)
{
    convert (dst, src, n, roundToInt32);
}

void vec_int32_to_float (float* dst, const int32_t* src, int n)
{
    convert (dst, src, n, [] (int32_t v) { return (float) v; });
}
