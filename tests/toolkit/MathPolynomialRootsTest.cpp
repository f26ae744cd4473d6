#include "toolkit/math/math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <complex>
#include <limits>
#include <vector>

// The restart points come from the C library's rand, whose sequence depends on every earlier draw
// in the process: these tests check roots, orders and results, never which restarts happened.

namespace
{
// The three forms that write their roots as floats or doubles, behind one signature.
struct Solver
{
    const char* name;
    int (*solve) (const std::vector<double>& coef, std::vector<double>& roots);
};

const Solver solvers[] = {
    { "float worker",
      [] (const std::vector<double>& coef, std::vector<double>& roots) {
          std::vector<float> c (coef.begin(), coef.end()), r (roots.size(), -99.0f);
          const int result = math_poly_roots_overwrite_f (c.data(), r.data(), (int) coef.size() - 1);
          roots.assign (r.begin(), r.end());
          return result;
      } },
    { "double worker",
      [] (const std::vector<double>& coef, std::vector<double>& roots) {
          std::vector<double> c = coef;
          std::fill (roots.begin(), roots.end(), -99.0);
          return math_poly_roots_overwrite_d (c.data(), roots.data(), (int) coef.size() - 1);
      } },
    { "float copy",
      [] (const std::vector<double>& coef, std::vector<double>& roots) {
          const std::vector<float> c (coef.begin(), coef.end());
          std::vector<float> r (roots.size(), -99.0f);
          const int result = math_poly_roots_f (c.data(), r.data(), (int) coef.size() - 1);
          const std::vector<float> original (coef.begin(), coef.end());
          EXPECT_EQ (std::memcmp (c.data(), original.data(), c.size() * sizeof (float)), 0) << "the coefficients stay";
          roots.assign (r.begin(), r.end());
          return result;
      } },
    { "double copy, float roots",
      [] (const std::vector<double>& coef, std::vector<double>& roots) {
          std::vector<float> r (roots.size(), -99.0f);
          const int result = math_poly_roots_d (coef.data(), r.data(), (int) coef.size() - 1);
          roots.assign (r.begin(), r.end());
          return result;
      } },
};

std::complex<double> evaluate (const std::vector<double>& coef, std::complex<double> z)
{
    std::complex<double> y = 0;
    for (size_t i = coef.size(); i-- > 0;)
        y = y * z + coef[i];
    return y;
}
} // namespace

TEST (MathPolynomialRoots, CasesInTheirOrder)
{
    for (const auto& s : solvers)
    {
        std::vector<double> roots;

        roots.assign (0, 0);
        EXPECT_EQ (s.solve ({ 4 }, roots), 0) << s.name;
        roots.assign (4, 0);
        EXPECT_EQ (s.solve ({ 5, 0, 0 }, roots), 0) << s.name << ": zero top coefficients";

        roots.assign (6, 0);
        ASSERT_EQ (s.solve ({ 0, 0, 0, 1 }, roots), 3) << s.name;
        EXPECT_EQ (roots, (std::vector<double> (6, 0.0))) << s.name << ": x^3";

        // x^2 + 1 in closed form: the first root carries (-0.5/a) sqrt(-delta).
        roots.assign (4, 0);
        ASSERT_EQ (s.solve ({ 1, 0, 1 }, roots), 2) << s.name;
        EXPECT_EQ (roots, (std::vector<double> { 0, -1, 0, 1 })) << s.name << ": x^2 + 1";
        EXPECT_TRUE (std::signbit (roots[0]) && std::signbit (roots[2])) << s.name << ": real parts are -0";

        // (x - 1)(x - 2)(x - 3): three real roots with imaginary parts exactly 0.
        roots.assign (6, 0);
        ASSERT_EQ (s.solve ({ -6, 11, -6, 1 }, roots), 3) << s.name;
        std::vector<double> real;
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_EQ (roots[(size_t) (2 * k + 1)], 0.0) << s.name << ", root " << k;
            real.push_back (roots[(size_t) (2 * k)]);
        }
        std::sort (real.begin(), real.end());
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR (real[(size_t) k], k + 1, 1e-5) << s.name;

        // x^4 + 1: two conjugate pairs, each written as a pair.
        roots.assign (8, 0);
        ASSERT_EQ (s.solve ({ 1, 0, 0, 0, 1 }, roots), 4) << s.name;
        for (int pair = 0; pair < 2; ++pair)
        {
            const size_t i = (size_t) pair * 4;
            EXPECT_EQ (roots[i], roots[i + 2]) << s.name << ", pair " << pair;
            EXPECT_EQ (roots[i + 1], -roots[i + 3]) << s.name << ", pair " << pair;
            EXPECT_NEAR (std::fabs (roots[i]), std::sqrt (0.5), 1e-5) << s.name;
            EXPECT_NEAR (std::fabs (roots[i + 1]), std::sqrt (0.5), 1e-5) << s.name;
        }
    }
}

TEST (MathPolynomialRoots, RootsOfBuiltPolynomials)
{
    // Polynomials built from known roots, real ones and conjugate pairs, with zero roots in front.
    const std::vector<std::vector<float>> rootSets = {
        { 0.5f, 0, -2, 0, 3, 0, 0.25f, 0 },
        { 1, 2, 1, -2, -0.5f, 0, 4, 0, -3, 1, -3, -1 },
        { 0, 0, 0, 0, 1.5f, 0.5f, 1.5f, -0.5f, -1, 0, 2.5f, 0, -0.75f, 0, 0.1f, 0.9f, 0.1f, -0.9f },
    };
    for (const auto& set : rootSets)
    {
        const int degree = (int) set.size() / 2;
        std::vector<double> re ((size_t) degree + 1), im ((size_t) degree + 1);
        math_poly_from_roots_d (re.data(), im.data(), set.data(), degree);

        std::vector<double> roots ((size_t) degree * 2);
        ASSERT_EQ (math_poly_roots_overwrite_d (std::vector<double> (re).data(), roots.data(), degree), degree);
        // Every known root is found (each found root consumed once).
        std::vector<bool> used ((size_t) degree, false);
        for (int k = 0; k < degree; ++k)
        {
            const std::complex<double> known (set[(size_t) (2 * k)], set[(size_t) (2 * k + 1)]);
            int best = -1;
            for (int j = 0; j < degree; ++j)
                if (! used[(size_t) j]
                    // clang-format off
                    && (best < 0 || std::abs (std::complex<double> (roots[(size_t) (2 * j)], roots[(size_t) (2 * j + 1)]) - known)
                                        < std::abs (std::complex<double> (roots[(size_t) (2 * best)], roots[(size_t) (2 * best + 1)]) - known)))
                    // clang-format on
                    best = j;
            used[(size_t) best] = true;
            EXPECT_NEAR (roots[(size_t) (2 * best)], known.real(), 1e-9) << "degree " << degree << ", root " << k;
            EXPECT_NEAR (roots[(size_t) (2 * best + 1)], known.imag(), 1e-9) << "degree " << degree << ", root " << k;
        }

        std::vector<float> floatRoots ((size_t) degree * 2);
        const std::vector<float> floatCoef (re.begin(), re.end());
        ASSERT_EQ (math_poly_roots_f (floatCoef.data(), floatRoots.data(), degree), degree);
        for (int j = 0; j < degree; ++j)
        {
            const std::complex<double> z (floatRoots[(size_t) (2 * j)], floatRoots[(size_t) (2 * j + 1)]);
            EXPECT_LT (std::abs (evaluate (re, z)), 2e-3) << "float roots, degree " << degree << ", root " << j;
        }
    }
}

TEST (MathPolynomialRoots, FailureAndUnreachedSlots)
{
    // After a zero root the rest cannot be evaluated (a NaN coefficient): the budget runs out, the
    // zero root stays written and the failure is reported by every form.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> broken { 0, 1, nan, 0, 1 };
    for (const auto& s : solvers)
    {
        std::vector<double> roots (8, -99.0);
        EXPECT_EQ (s.solve (broken, roots), -1) << s.name;
        EXPECT_EQ (roots[0], 0.0) << s.name;
        EXPECT_EQ (roots[1], 0.0) << s.name;
    }

    // The double form with float roots fills every slot it does not reach with 0 and passes on the
    // worker's result: the failure above, and here a degree lowered by zero top coefficients.
    std::vector<float> roots (8, -99.0f);
    EXPECT_EQ (math_poly_roots_d (broken.data(), roots.data(), 4), -1);
    EXPECT_EQ (roots, (std::vector<float> (8, 0.0f)));
    const std::vector<double> quadratic { 2, -3, 1, 0, 0 };
    roots.assign (8, -99.0f);
    EXPECT_EQ (math_poly_roots_d (quadratic.data(), roots.data(), 4), 2);
    EXPECT_EQ (roots, (std::vector<float> { 2, 0, 1, 0, 0, 0, 0, 0 })); // (b - sqrt d) first

    // A negative degree is refused without touching anything.
    std::vector<double> untouched { 7, 7 };
    EXPECT_EQ (math_poly_roots_overwrite_d (untouched.data(), untouched.data(), -1), -1);
    EXPECT_EQ (math_poly_roots_d (untouched.data(), roots.data(), -3), -1);
    EXPECT_EQ (untouched, (std::vector<double> { 7, 7 }));
}
