/*
 * Evaluates the phase and group delay of all-pass chains and bisects over the transition width
 * until a design of fixed size has a wanted delay. Section formulas are summed per chain, and the
 * sums reach the search as a function pointer in a context, so one loop serves both kinds of
 * delay. Each step redesigns straight into the caller's array.
 */
#include "toolkit/halfband/halfband.h"
#include "toolkit/math/math_constants.h"

#include <cmath>

// Phase and group delays of a design, and the bisection over the transition width that meets a
// target delay with a design of fixed size.

namespace
{
using tkmath::twoPi;
constexpr int maxBisectionSteps = 1000;

// The sign c of the z^-2 terms, so that one formula covers both section forms: (a + c z^-2) / (1 +
// c a z^-2).
double chainSign (bool negated) { return negated ? -1.0 : 1.0; }
} // namespace

double halfband_section_phase_delay_d (double a, double f, bool negated)
{
    const double c = chainSign (negated);
    const double w = twoPi * f;

    // At zero frequency the general form would be 0 / 0, so its limit is taken; for a = 0.5, not
    // negated, that is 2 * 0.5 / 1.5 = 0.667 samples.
    if (! (w > 0.0))
        return (a - c) * (-2.0 * c) / (a + c);

    const double s = std::sin (w) * (a - c);
    const double m = std::cos (w) * (a + c);
    const double phi = std::atan2 (s * (m * 2.0 * c), (m * m - s * s) * c);
    // atan2 folds the phase into one turn, so a negative lag gets a full turn back. With a = 0 and
    // f = 0.4, phi is 0.4 pi, and (2 pi - 0.4 pi) / 0.8 pi gives the two samples of a plain z^-2.
    return c * -phi < 0.0 ? (twoPi * c - phi) / w : -phi / w;
}

double halfband_section_group_delay_d (double a, double f, bool negated)
{
    const double c = chainSign (negated);
    const double w = twoPi * f;
    return 2.0 * (1.0 - a * a) / (a * a + 1.0 + 2.0 * c * a * std::cos (2.0 * w));
}

double halfband_phase_delay_d (const double* coefs, int count, double f, bool negated)
{
    // The second chain starts one sample later.
    double p0 = 0.0, p1 = 1.0;
    for (int i = 0; i < count; ++i)
    {
        const double delay = halfband_section_phase_delay_d (coefs[i], f, negated);
        if ((i & 1) == 0)
            p0 += delay;
        else
            p1 += delay;
    }

    if (! (f > 0.0) || negated)
        return p0;

    const double w = twoPi * f;
    const double delta = (p1 - p0) * w;
    // Two unit vectors delta apart add up to one at delta / 2, so this adds half the chains'
    // difference: 0.25 samples for p1 - p0 = 0.5 at f = 0.1.
    return p0 + std::atan2 (std::sin (delta), std::cos (delta) + 1.0) / w;
}

double halfband_group_delay_d (const double* coefs, int count, double f, bool negated)
{
    double delay = 0.0;
    for (int i = 0; i < count; i += 2)
        delay += halfband_section_group_delay_d (coefs[i], f, negated);
    return delay;
}

int halfband_design_delay_d (double* coefs, double* attOut, double* transOut, int count, double target,
                             double f, double tolerance, double attMin, double attMax, double t1, double t2,
                             const HalfbandDelayContext* context)
{
    // The bracket designs live on the stack, so a count beyond their room is refused before any work.
    if (count < 0 || count > HALFBAND_MAX_COUNT || context == nullptr || context->delayFn == nullptr)
        return HALFBAND_INVALID_ARGUMENT;

    const HalfbandDelayFn delayOf = context->delayFn;
    const bool negated = context->negated;

    double atT2[HALFBAND_MAX_COUNT];
    double atT1[HALFBAND_MAX_COUNT];
    halfband_design_count_d (atT2, count, t2);
    halfband_design_count_d (atT1, count, t1);
    const double d2 = delayOf (atT2, count, f, negated);
    const double d1 = delayOf (atT1, count, f, negated);

    // Positive when the target lies strictly between the delays, in either order: target 5 gives 1
    // * 2 for delays 4 and 7, and -2 * -1 for 7 and 4.
    if ((target - d1) * (d2 - target) <= 0.0)
        return HALFBAND_TARGET_OUTSIDE_BRACKET;

    double lo = t1, hi = t2, dLo = d1;
    double mid = t1, attenuation = 0.0;

    for (int step = 0;; ++step)
    {
        mid = (hi + lo) * 0.5;
        halfband_design_count_d (coefs, count, mid);
        attenuation = halfband_attenuation_d (count, mid);
        const double dMid = delayOf (coefs, count, f, negated);

        // Opposite signs put the crossing between lo and mid. Only the delay at lo is needed for
        // this, and t1 may be the larger width.
        if ((target - dMid) * (target - dLo) < 0.0)
        {
            hi = mid;
        }
        else
        {
            lo = mid;
            dLo = dMid;
        }

        if (std::fabs (dMid - target) <= tolerance)
            break;
        // Tested after the tolerance, so the thousandth design still counts.
        if (step == maxBisectionSteps - 1)
            return HALFBAND_NOT_CONVERGED;
    }

    if (attenuation < attMin || attenuation > attMax)
        return HALFBAND_ATTENUATION_OUT_OF_RANGE;

    if (attOut != nullptr)
        *attOut = attenuation;
    if (transOut != nullptr)
        *transOut = mid;
    return HALFBAND_OK;
}

int halfband_design_phase_delay_d (double* coefs, double* attOut, double* transOut, int count, double target,
                                   double f, double tolerance, double attMin, double attMax, double t1,
                                   double t2)
{
    const HalfbandDelayContext context { halfband_phase_delay_d, false };
    return halfband_design_delay_d (coefs, attOut, transOut, count, target, f, tolerance, attMin, attMax, t1,
                                    t2, &context);
}

int halfband_design_group_delay_d (double* coefs, double* attOut, double* transOut, int count, double target,
                                   double f, double tolerance, double attMin, double attMax, double t1,
                                   double t2)
{
    const HalfbandDelayContext context { halfband_group_delay_d, false };
    return halfband_design_delay_d (coefs, attOut, transOut, count, target, f, tolerance, attMin, attMax, t1,
                                    t2, &context);
}
