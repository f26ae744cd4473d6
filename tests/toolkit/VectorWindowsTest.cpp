/*
 * Checks the window generators and the Bessel function I0. Short windows are compared with
 * tabulated values, then a wider set is tested for exact symmetry and for leaving the array alone
 * when the length is not positive. I0 is measured against a long double power series and the
 * standard library, with points packed around the joins of its fit.
 */
#include "toolkit/vector/vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
// I0 by its power series in long double: every term is positive, so the sum is accurate to the
// long double rounding for any argument.
long double i0Series (long double x)
{
    // Term m is q^m / (m!)^2, so each follows from the last by a factor q / m^2. For x = 2, q is 1
    // and the sum runs 1 + 1 + 1/4 + 1/36. Only x squared enters, so negative arguments work as
    // well.
    const long double q = x * x / 4;
    long double term = 1, sum = 1;
    // Terms grow until m is about x/2 and then fall quickly. At x = 710 the peak is near m = 355,
    // far below the cap of 5000.
    for (int m = 1; m < 5000 && term > sum * 1e-21L; ++m)
    {
        term *= q / ((long double) m * m);
        sum += term;
    }
    return sum;
}

void expectWindow (const std::vector<float>& actual, const std::vector<double>& expected, double tolerance, const char* what)
{
    // A fatal check, since the loop indexes both arrays by the actual size. It leaves this helper,
    // not the calling test.
    ASSERT_EQ (actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], tolerance) << what << ", element " << i;
}
} // namespace

TEST (VectorWindows, ValuesOfShortWindows)
{
    using Window = std::function<void (float*, int)>;
    // std::function lets plain generators share the table with lambdas that fix an extra shape
    // parameter. The windows span n - 1 intervals with both ends included: "hann 4" at element 1
    // is 0.5 - 0.5 cos(2 pi / 3) = 0.75.
    const struct
    {
        const char* name;
        Window window;
        int n;
        std::vector<double> expected;
        // Zero demands equality. A single point takes the peak of the window, so the two-term sum
        // with 0.5 and 0.25 gives 0.75.
        double tolerance;
    } cases[] = {
        { "hann 5", win_hann_f, 5, { 0, 0.5, 1, 0.5, 0 }, 1e-7 },
        { "hann 4", win_hann_f, 4, { 0, 0.75, 0.75, 0 }, 1e-7 },
        { "hamming 5", win_hamming_f, 5, { 0.07672, 0.53836, 1, 0.53836, 0.07672 }, 1e-7 },
        { "blackman 5", win_blackman_f, 5, { 0, 0.34, 1, 0.34, 0 }, 1e-7 },
        { "blackman-harris 3", win_blackman_harris3_f, 5, { 0.0049, 0.34401, 1, 0.34401, 0.0049 }, 1e-7 },
        { "blackman-harris 4", win_blackman_harris4_f, 5, { 6e-5, 0.21747, 1, 0.21747, 6e-5 }, 1e-7 },
        { "flat top", win_flattop_f, 5, { 0.001, -0.0555, 1, -0.0555, 0.001 }, 1e-7 },
        { "cosine2 n 1", [] (float* w, int n) { win_cosine2_f (w, n, 0.5, 0.25); }, 1, { 0.75 }, 0 },
        { "triangle 4", win_triangle_f, 4, { 0, 2.0 / 3, 2.0 / 3, 0 }, 1e-7 },
        { "triangle 5", win_triangle_f, 5, { 0, 0.5, 1, 0.5, 0 }, 0 },
        { "triangle 2", win_triangle_f, 2, { 0, 0 }, 0 },
        { "sinc 5", [] (float* w, int n) { win_sinc_f (w, n, 1.0); }, 5, { 0, 0.63662, 1, 0.63662, 0 }, 1e-5 },
        { "sinc 4", [] (float* w, int n) { win_sinc_f (w, n, 1.0); }, 4, { 0, 0.82699, 0.82699, 0 }, 1e-5 },
        { "gauss 5", [] (float* w, int n) { win_gauss_f (w, n, 0.5); }, 5, { 0.27804, 0.72615, 1, 0.72615, 0.27804 }, 1e-5 },
        { "gauss 4", [] (float* w, int n) { win_gauss_f (w, n, 0.5); }, 4, { 0.32465, 0.8825, 0.8825, 0.32465 }, 1e-5 },
        { "kaiser 5", [] (float* w, int n) { win_kaiser_f (w, n, 3.0); }, 5, { 0.20488, 0.72693, 1, 0.72693, 0.20488 }, 1e-5 },
        { "kaiser 4", [] (float* w, int n) { win_kaiser_f (w, n, 3.0); }, 4, { 0.20488, 0.87124, 0.87124, 0.20488 }, 1e-5 },
    };

    for (const auto& c : cases)
    {
        // The fill lies far from any expected value, so an element left unwritten fails.
        std::vector<float> w ((size_t) c.n, -9.0f);
        c.window (w.data(), c.n);
        expectWindow (w, c.expected, c.tolerance, c.name);
    }

    // Every window is symmetric and leaves the array alone for n <= 0.
    const std::vector<Window> all = {
        win_hann_f,
        win_hamming_f,
        win_blackman_f,
        win_blackman_harris3_f,
        win_blackman_harris4_f,
        win_flattop_f,
        win_triangle_f,
        [] (float* w, int n) { win_sinc_f (w, n, 3.8125); },
        [] (float* w, int n) { win_gauss_f (w, n, 0.3); },
        [] (float* w, int n) { win_kaiser_f (w, n, 9.0); },
        [] (float* w, int n) { win_cosine4_f (w, n, 0.4, 0.3, 0.2, 0.1); },
    };
    for (size_t k = 0; k < all.size(); ++k)
    {
        // Odd and even lengths, with and without a middle element. Mirrored elements must be equal
        // exactly, not within a tolerance.
        for (int n : { 63, 64, 1025 })
        {
            std::vector<float> w ((size_t) n);
            all[k](w.data(), n);
            for (int i = 0; i < n / 2; ++i)
                ASSERT_EQ (w[(size_t) i], w[(size_t) (n - 1 - i)]) << "window " << k << ", n = " << n << ", i = " << i;
        }
        std::vector<float> untouched { 5, 6 };
        all[k](untouched.data(), 0);
        all[k](untouched.data(), -3);
        EXPECT_EQ (untouched, (std::vector<float> { 5, 6 })) << "window " << k;
    }

    // The cosine sums against their definition at a longer length.
    std::vector<float> blackman (101);
    win_blackman_f (blackman.data(), 101);
    for (int i = 0; i < 101; ++i)
    {
        // The period is n - 1 = 100: the ends are 0.42 - 0.5 + 0.08 = 0 and the middle is 0.42 +
        // 0.5 + 0.08 = 1.
        const double theta = 2 * M_PI * i / 100;
        EXPECT_NEAR (blackman[(size_t) i], 0.42 - 0.5 * std::cos (theta) + 0.08 * std::cos (2 * theta), 1e-7) << "i = " << i;
    }
}

// I0 is fitted per segment; the seams between segments and rows are where a fit would show.
TEST (VectorWindows, BesselI0AcrossItsSeams)
{
    // At 710 exp(x) overflows a double although I0, about 3.3e306, still fits, so a plain
    // exponential factor would fail here.
    std::vector<double> points { 0.0, 1e-300, 0.5, 3.3, -3.3, 8.0, 20.0, 60.0, 100.0, 300.0, 700.0, 710.0 };
    const double seams[] = { 4.0, std::sqrt (32.0), std::sqrt (48.0), 8.0, 8.5, 9.0, 10.0, 11.0, 12.0, 12.5, 15.0, 20.0, 30.0, 60.0 };
    // Offsets scale with the seam, so 1e-15 lands a few representable doubles to either side and
    // 1e-9 lies clearly within the neighbouring segment.
    for (double seam : seams)
        for (double offset : { -1e-9, -1e-15, 0.0, 1e-15, 1e-9 })
            points.push_back (seam + offset * seam);
    for (double x = 0.0; x < 40.0; x += 0.0173)
        points.push_back (x);

    for (double x : points)
    {
        const long double reference = i0Series ((long double) x);
        const double value = win_bessel_i0_d (x);
        // The ratio gives the relative error, the one usable measure for values from 1 to beyond
        // 1e306. The bound is about 4.5 times the double epsilon.
        EXPECT_NEAR (value / (double) reference, 1.0, 1.0e-15) << "x = " << x;
        // A second reference that does not rest on the series above. It takes non-negative
        // arguments, hence fabs, and its looser bound leaves room for the library's own error.
        if (std::fabs (x) < 700)
        {
            EXPECT_NEAR (value / std::cyl_bessel_i (0.0, std::fabs (x)), 1.0, 4.0e-15) << "x = " << x;
        }
    }

    EXPECT_EQ (win_bessel_i0_d (0.0), 1.0);
    EXPECT_NEAR (win_bessel_i0_d (8.0), 427.56411572180478, 1e-12);
    // Compared as a ratio because doubles near 4e7 are about 7e-9 apart, far coarser than an
    // absolute 1e-15.
    EXPECT_NEAR (win_bessel_i0_d (20.0) / 43558282.559553534, 1.0, 1e-15);
    EXPECT_EQ (win_bessel_i0_d (-3.3), win_bessel_i0_d (3.3));
    // Infinities are checked here and not among the points, where the ratio of two infinities
    // would be NaN.
    EXPECT_EQ (win_bessel_i0_d (INFINITY), INFINITY);
    EXPECT_EQ (win_bessel_i0_d (-INFINITY), INFINITY);
    EXPECT_TRUE (std::isnan (win_bessel_i0_d (NAN)));
}
