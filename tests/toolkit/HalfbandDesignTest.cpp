#include "toolkit/halfband/halfband.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace
{
using Complex = std::complex<double>;

// One all-pass section in z^-2 at z = e^(i w).
Complex section (double a, double w, bool negated)
{
    const double c = negated ? -1.0 : 1.0;
    const Complex z2 = std::polar (1.0, -2.0 * w);
    return (a + c * z2) / (1.0 + c * a * z2);
}

// The polyphase half-band low-pass: half the sum of the first chain and the delayed second chain.
Complex halfbandResponse (const std::vector<double>& coefs, double f)
{
    const double w = 2.0 * std::numbers::pi * f;
    Complex first = 1.0, second = std::polar (1.0, -w);
    for (size_t i = 0; i < coefs.size(); ++i)
        (i % 2 == 0 ? first : second) *= section (coefs[i], w, false);
    return 0.5 * (first + second);
}

// The smallest attenuation over the stopband [0.25 + t/2, 0.5], in dB.
double measuredStopband (const std::vector<double>& coefs, double t)
{
    constexpr int points = 4000;
    const double start = 0.25 + 0.5 * t;
    double worst = 0.0;
    for (int i = 0; i <= points; ++i)
        worst = std::max (worst, std::abs (halfbandResponse (coefs, start + (0.5 - start) * i / points)));
    return -20.0 * std::log10 (worst);
}

std::vector<double> design (double A, double t)
{
    std::vector<double> coefs ((size_t) halfband_coef_count_d (A, t));
    coefs.resize ((size_t) halfband_design_d (coefs.data(), A, t));
    return coefs;
}
} // namespace

TEST (HalfbandDesign, KnownDesigns)
{
    const auto coefs = design (80.0, 0.1);
    const double expected[] = { 0.0542, 0.1997, 0.3988, 0.6211, 0.8629 };
    ASSERT_EQ (coefs.size(), 5u);
    for (size_t i = 0; i < coefs.size(); ++i)
        EXPECT_NEAR (coefs[i], expected[i], 1e-4) << i;
    EXPECT_NEAR (halfband_attenuation_d (5, 0.1), 86.95, 0.01);

    double k = 0.0, q = 0.0;
    halfband_transition_params_d (&k, &q, 0.01);
    EXPECT_EQ (halfband_order_d (100.0, q), 25);
    EXPECT_EQ (halfband_coef_count_d (100.0, 0.01), 12);
    EXPECT_EQ (design (100.0, 0.01).size(), 12u);

    // Attenuations that no order can miss give the smallest design.
    EXPECT_EQ (halfband_coef_count_d (0.5, 0.1), 1);
    EXPECT_EQ (halfband_order_d (0.5, q), 3);

    // A width outside (0, 0.5) has no nome; the series end at once instead of running on.
    double outside[3];
    halfband_design_count_d (outside, 3, 1.7);
    EXPECT_TRUE (std::isnan (outside[0]));
    EXPECT_EQ (halfband_coef_count_d (80.0, 1.7), 1);
}

// Each design, measured on its own frequency response, reaches the requested attenuation over the
// whole stopband, its coefficients lie in (0, 1) and grow, and the passband stays at unity gain.
TEST (HalfbandDesign, MeasuredStopbandMeetsTheRequest)
{
    struct Case
    {
        double attenuation, transition;
    };
    const Case cases[] = { { 20.0, 0.3 }, { 40.0, 0.2 }, { 60.0, 0.05 }, { 80.0, 0.1 }, { 96.0, 0.0125 }, { 100.0, 0.01 }, { 120.0, 0.02 }, { 140.0, 0.04 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.attenuation << " dB, width " << c.transition);
        const auto coefs = design (c.attenuation, c.transition);
        const int count = (int) coefs.size();

        EXPECT_GE (halfband_attenuation_d (count, c.transition), c.attenuation);
        EXPECT_GE (measuredStopband (coefs, c.transition), c.attenuation);
        // The predicted attenuation is the design's equiripple level.
        EXPECT_NEAR (measuredStopband (coefs, c.transition), halfband_attenuation_d (count, c.transition), 0.05);

        for (int i = 0; i < count; ++i)
        {
            EXPECT_GT (coefs[(size_t) i], i == 0 ? 0.0 : coefs[(size_t) i - 1]);
            EXPECT_LT (coefs[(size_t) i], 1.0);
        }
        for (double f = 0.0; f <= 0.25 - 0.5 * c.transition; f += 0.01)
            EXPECT_NEAR (std::abs (halfbandResponse (coefs, f)), 1.0, 1e-3) << f;
    }
}

// The section delays against the phase of the section itself: the phase delay against its
// unwrapped phase, the group delay against a central difference, in both signs.
TEST (HalfbandDesign, SectionDelaysMatchTheSectionsPhase)
{
    for (const bool negated : { false, true })
        for (const double a : { 0.05, 0.4, 0.86 })
            for (const double f : { 0.01, 0.1, 0.2, 0.3, 0.45 })
            {
                SCOPED_TRACE (testing::Message() << "a " << a << ", f " << f << (negated ? ", negated" : ""));
                const double w = 2.0 * std::numbers::pi * f;
                constexpr double h = 1e-6;
                const double slope = (std::arg (section (a, w + h, negated) / section (a, w - h, negated))) / (2.0 * h);
                EXPECT_NEAR (halfband_section_group_delay_d (a, f, negated), -slope, 1e-6);

                if (! negated)
                {
                    double phase = std::arg (section (a, w, false));
                    if (phase > 0.0)
                        phase -= 2.0 * std::numbers::pi;
                    EXPECT_NEAR (halfband_section_phase_delay_d (a, f, false), -phase / w, 1e-9);
                }
            }
}

TEST (HalfbandDesign, FilterDelays)
{
    // No sections: the first chain's 0 and the second chain's 1 sample averaged.
    EXPECT_DOUBLE_EQ (halfband_phase_delay_d (nullptr, 0, 0.1, false), 0.5);

    const auto coefs = design (80.0, 0.1);
    double firstChainAtDc = 0.0;
    for (size_t i = 0; i < coefs.size(); i += 2)
        firstChainAtDc += 2.0 * (1.0 - coefs[i]) / (1.0 + coefs[i]);
    EXPECT_NEAR (halfband_phase_delay_d (coefs.data(), 5, 0.0, false), firstChainAtDc, 1e-12);

    // In the passband both chains are in phase, so the filter's phase delay is that of its response.
    for (const double f : { 0.02, 0.1, 0.18 })
    {
        const double w = 2.0 * std::numbers::pi * f;
        double phase = std::arg (halfbandResponse (coefs, f));
        while (phase > 0.0)
            phase -= 2.0 * std::numbers::pi;
        double delay = -phase / w;
        const double reported = halfband_phase_delay_d (coefs.data(), 5, f, false);
        while (delay + 0.5 * (1.0 / f) < reported) // a whole turn more of phase
            delay += 1.0 / f;
        EXPECT_NEAR (reported, delay, 1e-9) << f;
    }

    // The group delay follows the first chain only: the second chain's sections do not move it.
    auto altered = coefs;
    altered[1] = 0.5;
    altered[3] = 0.1;
    EXPECT_EQ (halfband_group_delay_d (altered.data(), 5, 0.1, false), halfband_group_delay_d (coefs.data(), 5, 0.1, false));
}

namespace
{
struct TargetedCase
{
    const char* name;
    int count;
    double targetPosition; // target = D1 + position (D2 - D1)
    double tolerance, attMin, attMax;
    bool nullContext;
    int expected;
};
} // namespace

// The targeted design between widths 0.05 and 0.2 by group delay at 0.1 cycles per sample: its
// status codes and what each leaves in the outputs.
TEST (HalfbandDesign, TargetedDesignStatus)
{
    constexpr double t1 = 0.05, t2 = 0.2, f = 0.1;
    const TargetedCase cases[] = {
        { "converges", 6, 0.4, 1e-9, 0.0, 1000.0, false, HALFBAND_OK },
        { "target at a bracket delay", 6, 0.0, 1e-9, 0.0, 1000.0, false, HALFBAND_TARGET_OUTSIDE_BRACKET },
        { "target beyond the bracket", 6, 1.5, 1e-9, 0.0, 1000.0, false, HALFBAND_TARGET_OUTSIDE_BRACKET },
        { "attenuation below the minimum", 6, 0.4, 1e-9, 500.0, 1000.0, false, HALFBAND_ATTENUATION_OUT_OF_RANGE },
        { "attenuation above the maximum", 6, 0.4, 1e-9, 0.0, 1.0, false, HALFBAND_ATTENUATION_OUT_OF_RANGE },
        { "tolerance never met", 6, 0.4, -1.0, 0.0, 1000.0, false, HALFBAND_NOT_CONVERGED },
        { "count beyond the bracket storage", 257, 0.4, 1e-9, 0.0, 1000.0, false, HALFBAND_INVALID_ARGUMENT },
        { "negative count", -1, 0.4, 1e-9, 0.0, 1000.0, false, HALFBAND_INVALID_ARGUMENT },
        { "no delay function", 6, 0.4, 1e-9, 0.0, 1000.0, true, HALFBAND_INVALID_ARGUMENT },
    };
    const HalfbandDelayContext groupDelay { halfband_group_delay_d, false };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const int designCount = std::max (c.count, 0);
        std::vector<double> atT1 ((size_t) designCount), atT2 ((size_t) designCount);
        if (c.count <= HALFBAND_MAX_COUNT)
        {
            halfband_design_count_d (atT1.data(), designCount, t1);
            halfband_design_count_d (atT2.data(), designCount, t2);
        }
        const double d1 = halfband_group_delay_d (atT1.data(), designCount, f, false);
        const double d2 = halfband_group_delay_d (atT2.data(), designCount, f, false);
        const double target = d1 + c.targetPosition * (d2 - d1);

        constexpr double sentinel = -7.0;
        std::vector<double> coefs ((size_t) designCount + 1, sentinel);
        double attenuation = sentinel, width = sentinel;
        const int status = halfband_design_delay_d (coefs.data(), &attenuation, &width, c.count, target, f,
                                                    c.tolerance, c.attMin, c.attMax, t1, t2,
                                                    c.nullContext ? nullptr : &groupDelay);
        ASSERT_EQ (status, c.expected);

        if (status == HALFBAND_OK)
        {
            EXPECT_GT (width, t1);
            EXPECT_LT (width, t2);
            EXPECT_EQ (attenuation, halfband_attenuation_d (c.count, width));
            std::vector<double> expected ((size_t) c.count);
            halfband_design_count_d (expected.data(), c.count, width);
            EXPECT_EQ (std::vector<double> (coefs.begin(), coefs.begin() + c.count), expected);
            EXPECT_NEAR (halfband_group_delay_d (coefs.data(), c.count, f, false), target, c.tolerance);
        }
        else
        {
            EXPECT_EQ (attenuation, sentinel);
            EXPECT_EQ (width, sentinel);
        }

        const bool untouched = status == HALFBAND_TARGET_OUTSIDE_BRACKET || status == HALFBAND_INVALID_ARGUMENT;
        if (untouched)
            EXPECT_EQ (coefs, std::vector<double> (coefs.size(), sentinel));
        else
            EXPECT_EQ (coefs.back(), sentinel); // never past count
    }
}

// The phase-delay form meets its target as well.
TEST (HalfbandDesign, TargetedDesignByPhaseDelay)
{
    constexpr int count = 4;
    constexpr double f = 0.05;
    std::vector<double> coefs (count);
    double attenuation = 0.0, width = 0.0;

    halfband_design_count_d (coefs.data(), count, 0.05);
    const double narrow = halfband_phase_delay_d (coefs.data(), count, f, false);
    halfband_design_count_d (coefs.data(), count, 0.25);
    const double wide = halfband_phase_delay_d (coefs.data(), count, f, false);
    ASSERT_GT (std::fabs (narrow - wide), 0.1);

    const double target = 0.5 * (narrow + wide);
    ASSERT_EQ (halfband_design_phase_delay_d (coefs.data(), &attenuation, &width, count, target, f, 1e-10, 0.0,
                                              1000.0, 0.05, 0.25),
               HALFBAND_OK);
    EXPECT_NEAR (halfband_phase_delay_d (coefs.data(), count, f, false), target, 1e-10);
    EXPECT_EQ (attenuation, halfband_attenuation_d (count, width));

    // Either output may be left out.
    EXPECT_EQ (halfband_design_group_delay_d (coefs.data(), nullptr, nullptr, count,
                                              halfband_group_delay_d (coefs.data(), count, f, false) + 0.01, f,
                                              1e-8, 0.0, 1000.0, 0.05, 0.25),
               HALFBAND_OK);
}
