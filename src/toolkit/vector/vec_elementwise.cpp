/*
 * Applies simple arithmetic to float arrays element by element, overwriting the first argument.
 * Most functions only supply a lambda to mapInPlace, for one array, or combine, for a destination
 * and a source; copy, swap and reverse do their own work. Argument order varies, with n last in
 * most but second in the clamp.
 */
#include "toolkit/vector/vector.h"
#include "toolkit/vector/vector_loops.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

using namespace tkvec;

void vec_scale_f (float* x, float s, int n)
{
    mapInPlace (x, n, [s] (float v) { return v * s; });
}

void vec_add_scalar_f (float* x, float s, int n)
{
    mapInPlace (x, n, [s] (float v) { return v + s; });
}

void vec_sub_scalar_f (float* x, float s, int n)
{
    mapInPlace (x, n, [s] (float v) { return v - s; });
}

void vec_fill_f (float* x, float s, int n)
{
    mapInPlace (x, n, [s] (float) { return s; });
}

void vec_add_f (float* dst, const float* src, int n)
{
    combine (dst, src, n, [] (float d, float s) { return d + s; });
}

void vec_sub_f (float* dst, const float* src, int n)
{
    combine (dst, src, n, [] (float d, float s) { return d - s; });
}

void vec_mul_f (float* dst, const float* src, int n)
{
    combine (dst, src, n, [] (float d, float s) { return d * s; });
}

// Ordered comparisons: a NaN on either side selects src.
void vec_max_f (float* dst, const float* src, int n)
{
    combine (dst, src, n, [] (float d, float s) { return d > s ? d : s; });
}

void vec_min_f (float* dst, const float* src, int n)
{
    combine (dst, src, n, [] (float d, float s) { return d < s ? d : s; });
}

void vec_mac_f (float* dst, const float* src, float s, int n)
{
    combine (dst, src, n, [s] (float d, float v) { return v * s + d; });
}

void vec_copy_f (float* dst, const float* src, int n)
{
    // A negative n would become a huge size_t, hence the test. The two ranges must not overlap, as
    // memcpy requires.
    if (n > 0)
        std::memcpy (dst, src, (size_t) n * sizeof (float));
}

void vec_swap_f (float* a, float* b, int n)
{
    if (n <= 0 || a == b)
        return;

    for (int i = 0; i < n; ++i)
        std::swap (a[i], b[i]);
}

// Sign-bit operations: exact for zeros, infinities and NaNs (whose payload is kept).
void vec_abs_f (float* x, int n)
{
    mapInPlace (x, n, [] (float v) { return std::bit_cast<float> (std::bit_cast<uint32_t> (v) & 0x7fffffffu); });
}

void vec_sign_f (float* x, int n)
{
    // Reads the sign bit, so the result is 1 or -1 and never 0; -0.0 gives -1.
    mapInPlace (x, n, [] (float v) { return std::copysign (1.0f, v); });
}

void vec_recip_f (float* x, int n)
{
    mapInPlace (x, n, [] (float v) { return 1.0f / v; });
}

void vec_sqrt_f (float* x, int n)
{
    mapInPlace (x, n, [] (float v) { return std::sqrt (v); });
}

void vec_sin_f (float* x, int n)
{
    mapInPlace (x, n, [] (float v) { return sinf (v); });
}

void vec_cos_f (float* x, int n)
{
    mapInPlace (x, n, [] (float v) { return cosf (v); });
}

void vec_exp_f (float* x, int n)
{
    mapInPlace (x, n, [] (float v) { return expf (v); });
}

void vec_reverse_f (float* x, int n)
{
    // With n = 5 this swaps 0 with 4 and 1 with 3; the middle element stays.
    for (int i = 0, j = n - 1; i < j; ++i, --j)
        std::swap (x[i], x[j]);
}

// The upper bound comes before the lower one in the argument list.
void vec_clamp_f (float* x, int n, float hi, float lo)
{
    mapInPlace (x, n, [hi, lo] (float v) {
        // A NaN fails this comparison and becomes hi. The lower bound is applied last, so it wins
        // if lo exceeds hi.
        const float t = v < hi ? v : hi;
        return t > lo ? t : lo;
    });
}

void vec_gate_f (float* x, float threshold, float value, int n)
{
    // With threshold 0.1 and value 0.01, -0.05 becomes -0.01 and 0.2 is kept. A NaN fails the
    // comparison and passes through.
    mapInPlace (x, n, [threshold, value] (float v) {
        if (std::fabs (v) <= threshold)
            return v >= 0.0f ? value : -value;
        return v;
    });
}
