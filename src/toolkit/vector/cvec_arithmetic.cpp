/*
 * Arithmetic on arrays of complex numbers: element-by-element updates that write back into the
 * first argument, and two reductions that return one complex value. The updates hand a small
 * function to a shared loop, mapComplex for one array or combineComplex for two, so each routine
 * states just its formula. The reductions add in float within short blocks and in double across
 * blocks, which limits rounding drift on long arrays. Nothing here allocates or keeps state
 * between calls.
 */
#include "toolkit/vector/vector.h"
#include "toolkit/vector/vector_loops.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

using namespace tkvec;

namespace
{
// The element reaches op by value, so op can read both old parts while the result replaces them. A
// count of zero or less runs no iterations.
template <typename Op>
void mapComplex (ComplexFloat* __restrict z, int n, Op op)
{
    for (int i = 0; i < n; ++i)
        z[i] = op (z[i]);
}

// (1/FLT_MAX)^2: below it no finite float reciprocal exists.
constexpr double smallestInvertibleSquare = 8.636169584606055e-78;

// Uses 1/z = conj(z) / |z|^2. For 3 + 4i, s is 25 and t is 0.04, giving 0.12 - 0.16i.
ComplexFloat reciprocal (ComplexFloat z)
{
    const float x = z.re, y = z.im;
    const float s = x * x + y * y;
    // From FLT_MIN upwards 1/s stays finite in float. A NaN fails this test too and takes the
    // double path.
    if (s >= FLT_MIN)
    {
        const float t = 1.0f / s;
        return { x * t, -(y * t) };
    }

    // Squared magnitudes that underflow in float (or are NaN) are formed again in double.
    const double wx = x, wy = y;
    // For z = 1e-30 the float square is 0, but here it is 1e-60, so k is 1e60 and the real part
    // comes out as 1e30.
    const double square = wx * wx + wy * wy;
    const double k = square > smallestInvertibleSquare ? 1.0 / square : std::numeric_limits<double>::infinity();
    return { (float) (wx * k), (float) -(wy * k) };
}
} // namespace

void cvec_mul_f (ComplexFloat* a, const ComplexFloat* b, int n)
{
    combineComplex (a, b, n, multiply);
}

void cvec_add_f (ComplexFloat* a, const ComplexFloat* b, int n)
{
    combineComplex (a, b, n, [] (ComplexFloat x, ComplexFloat y) { return ComplexFloat { x.re + y.re, x.im + y.im }; });
}

void cvec_sub_f (ComplexFloat* a, const ComplexFloat* b, int n)
{
    combineComplex (a, b, n, [] (ComplexFloat x, ComplexFloat y) { return ComplexFloat { x.re - y.re, x.im - y.im }; });
}

void cvec_add_scalar_f (ComplexFloat* z, ComplexFloat c, int n)
{
    mapComplex (z, n, [c] (ComplexFloat x) { return ComplexFloat { x.re + c.re, x.im + c.im }; });
}

void cvec_sub_scalar_f (ComplexFloat* z, ComplexFloat c, int n)
{
    mapComplex (z, n, [c] (ComplexFloat x) { return ComplexFloat { x.re - c.re, x.im - c.im }; });
}

void cvec_scale_f (ComplexFloat* z, ComplexFloat c, int n)
{
    mapComplex (z, n, [c] (ComplexFloat x) { return multiply (x, c); });
}

void cvec_mac_f (ComplexFloat* dst, const ComplexFloat* src, ComplexFloat c, int n)
{
    combineComplex (dst, src, n, [c] (ComplexFloat d, ComplexFloat s) {
        const auto p = multiply (s, c);
        return ComplexFloat { p.re + d.re, p.im + d.im };
    });
}

void cvec_fill_f (ComplexFloat* z, ComplexFloat c, int n)
{
    mapComplex (z, n, [c] (ComplexFloat) { return c; });
}

void cvec_copy_f (ComplexFloat* dst, const ComplexFloat* src, int n)
{
    // The guard also keeps a negative n from turning into a huge size_t byte count. memcpy
    // requires that the two ranges do not overlap.
    if (n > 0)
        std::memcpy (dst, src, (size_t) n * sizeof (ComplexFloat));
}

void cvec_swap_f (ComplexFloat* a, ComplexFloat* b, int n)
{
    if (n <= 0 || a == b)
        return;

    for (int i = 0; i < n; ++i)
        std::swap (a[i], b[i]);
}

void cvec_recip_f (ComplexFloat* z, int n)
{
    mapComplex (z, n, reciprocal);
}

ComplexFloat cvec_sum_f (const ComplexFloat* z, int n)
{
    constexpr int block = 8;
    if (n <= 0)
        return { 0.0f, 0.0f };

    // The remainder goes first so that the blocks after it are all full: with n = 19, head is 3
    // and blocks start at 3 and 11.
    const int head = n % block;
    float re = 0.0f, im = 0.0f;
    for (int i = 0; i < head; ++i)
    {
        re += z[i].re;
        im += z[i].im;
    }

    double accRe = re, accIm = im;
    for (int start = head; start < n; start += block)
    {
        float blockRe = 0.0f, blockIm = 0.0f;
        for (int j = start; j < start + block; ++j)
        {
            blockRe += z[j].re;
            blockIm += z[j].im;
        }
        accRe += blockRe;
        accIm += blockIm;
    }
    return { (float) accRe, (float) accIm };
}

ComplexFloat cvec_dot_conj_f (const ComplexFloat* a, const ComplexFloat* b, int n)
{
    constexpr int block = 4;
    if (n <= 0)
        return { 0.0f, 0.0f };

    // One term of a times conj(b): a = 1 + 2i and b = 3 + 4i give 11 + 2i. Swapping a and b would
    // flip the sign of the imaginary part.
    auto term = [a, b] (int i) {
        return ComplexFloat { a[i].re * b[i].re + a[i].im * b[i].im, a[i].im * b[i].re - a[i].re * b[i].im };
    };

    const int head = n % block;
    float re = 0.0f, im = 0.0f;
    for (int i = 0; i < head; ++i)
    {
        const auto t = term (i);
        re += t.re;
        im += t.im;
    }

    double accRe = re, accIm = im;
    for (int start = head; start < n; start += block)
    {
        float blockRe = 0.0f, blockIm = 0.0f;
        for (int j = start; j < start + block; ++j)
        {
            const auto t = term (j);
            blockRe += t.re;
            blockIm += t.im;
        }
        accRe += blockRe;
        accIm += blockIm;
    }
    return { (float) accRe, (float) accIm };
}
