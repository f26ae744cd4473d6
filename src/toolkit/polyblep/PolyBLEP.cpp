/*
 * Computes each sample directly from the phase, the position in the cycle from 0 to 1: a naive
 * shape plus short polynomial residuals around its jumps and corners. The setters only store
 * fields, getSample picks the waveform and changes nothing, and advance moves the phase. Phase is
 * the only thing carried from sample to sample, so waveform, width or frequency may change between
 * any two calls. Residual widths and corner corrections depend on the increment, so they follow
 * the frequency by themselves.
 */
#include "toolkit/polyblep/PolyBLEP.h"
#include "toolkit/math/math_constants.h"

#include <algorithm>
#include <cmath>

namespace
{
using tkmath::pi;
using tkmath::twoPi;
// The mean of a half-rectified sine of height 2, subtracted so that the wave has no constant
// offset; the next constant does the same for the full-rectified one.
constexpr double twoOverPi = 0.6366197723675814;
constexpr double fourOverPi = 1.2732395447351628;
constexpr double quarterRate = 0.25;
// These limits keep the divisors a and 1 - a in the skewed triangle away from zero; the upper one
// also caps the steepness of the variable trapezoid at about 10000.
constexpr double minSkew = 1e-4;
constexpr double maxSkew = 0.9999;

// The fraction left after truncation toward zero (negative for negative v).
double frac (double v) { return v - std::trunc (v); }

double squareOf (double u) { return u < 0.5 ? 1.0 : -1.0; }

// The naive triangle: 0 at t = 0, 1 at a quarter, -1 at three quarters.
double naiveTriangle (double t)
{
    const double v = 4.0 * t;
    if (v >= 3.0)
        return v - 4.0;
    if (v > 1.0)
        return 2.0 - v;
    return v;
}
} // namespace

PolyBLEP::PolyBLEP() = default;

PolyBLEP::~PolyBLEP() = default;

void PolyBLEP::setWaveform (int32_t value) { waveform = value; }

void PolyBLEP::setPulseWidth (double value) { pulseWidth = value; }

void PolyBLEP::setIncrement (double value) { increment = value; }

void PolyBLEP::setFrequency (double frequency) { increment = frequency / sampleRate; }

void PolyBLEP::setSampleRate (double newRate)
{
    // Has to run before sampleRate is replaced, because it needs the old rate: 441 Hz at 44100 is
    // 0.01, and at 88200 it becomes 0.005.
    increment = increment * sampleRate / newRate;
    sampleRate = newRate;
}

double PolyBLEP::getFrequency() const { return increment * sampleRate; }

// For example, -0.25 becomes 0.75.
void PolyBLEP::setPhase (double x) { phase = x >= 0.0 ? frac (x) : x + 1.0 - std::trunc (x); }

double PolyBLEP::getSample() const
{
    // With a positive rate this tests increment >= 0.25, which is 11025 Hz at 44100.
    if (increment * sampleRate >= quarterRate * sampleRate)
        return amplitude * std::sin (twoPi * phase);

    switch (waveform)
    {
        case Sine: return sine();
        case Cosine: return cosine();
        case Triangle: return triangle();
        case Square: return square();
        case Rectangle: return rectangle();
        case Sawtooth: return sawtooth();
        case Ramp: return ramp();
        case SkewedTriangle: return skewedTriangle();
        case SteppedSquare: return steppedSquare();
        case HalfWaveSine: return halfRectifiedSine();
        case FullWaveSine: return fullRectifiedSine();
        case TrianglePulse: return trianglePulse();
        case Trapezoid: return trapezoid();
        case VariableTrapezoid: return variableTrapezoid();
        default: return 0.0;
    }
}

// Phase stays below 1, and non-negative as long as the increment is not negative, since frac
// truncates toward zero.
void PolyBLEP::advance() { phase = frac (phase + increment); }

double PolyBLEP::getAndAdvance()
{
    const double sample = getSample();
    advance();
    return sample;
}

// The residual for an upward jump of 2 at u = 0, where u is the distance past the jump in cycles.
// It rises to 1 just before the jump and restarts from -1 just after it: with an increment of 0.1,
// u = 0.95 gives 0.25 and u = 0.05 gives -0.25. Callers subtract it for downward jumps. At
// increment 0 neither branch is taken for u in [0, 1), so nothing is divided by zero.
double PolyBLEP::blep (double u) const
{
    const double dt = increment;
    if (u < dt)
    {
        const double x = u / dt - 1.0;
        return -(x * x);
    }
    if (u > 1.0 - dt)
    {
        const double x = (u - 1.0) / dt + 1.0;
        return x * x;
    }
    return 0.0;
}

// The integral of blep measured in samples, peaking at 1/3 on the corner itself. Callers scale it
// by the increment times half the change of slope, and add it where the wave bends upwards or
// subtract it where it bends downwards.
double PolyBLEP::blamp (double u) const
{
    const double dt = increment;
    if (u < dt)
    {
        const double x = u / dt - 1.0;
        return -(x * x * x) / 3.0;
    }
    if (u > 1.0 - dt)
    {
        const double x = (u - 1.0) / dt + 1.0;
        return x * x * x / 3.0;
    }
    return 0.0;
}

double PolyBLEP::sine() const { return amplitude * std::sin (twoPi * phase); }

double PolyBLEP::cosine() const { return amplitude * std::cos (twoPi * phase); }

double PolyBLEP::triangle() const
{
    const double t = phase;
    // The slope changes by 8 at each corner, hence the factor 4. The first term lifts the trough
    // at 0.75, the second lowers the peak at 0.25.
    const double correction = 4.0 * increment * (blamp (frac (t + 0.25)) - blamp (frac (t + 0.75)));
    return amplitude * (naiveTriangle (t) + correction);
}

double PolyBLEP::square() const
{
    const double t = phase;
    const double naive = t < 0.5 ? 1.0 : -1.0;
    return amplitude * (naive + (blep (t) - blep (frac (t + 0.5))));
}

double PolyBLEP::rectangle() const
{
    const double t = phase;
    const double w = pulseWidth;
    // The levels lie 2 apart, as blep expects, and average to zero: a width of 0.25 gives 1.5 for
    // a quarter of the cycle and -0.5 for the rest.
    const double naive = t < w ? 2.0 - 2.0 * w : -2.0 * w;
    // The added 1 keeps the argument of frac from going negative for widths up to 1.
    return amplitude * (naive + (blep (t) - blep (frac (1.0 + t - w))));
}

double PolyBLEP::sawtooth() const
{
    // The half-cycle shift makes the wave start at 0 and puts its jump at phase 0.5.
    const double u = frac (phase + 0.5);
    return amplitude * (2.0 * u - 1.0 - blep (u));
}

double PolyBLEP::ramp() const
{
    // setPhase (-1) leaves phase at 1, which frac folds back to 0 here.
    const double u = frac (phase);
    return amplitude * (1.0 - 2.0 * u + blep (u));
}

double PolyBLEP::skewedTriangle() const
{
    const double t = phase;
    const double a = std::clamp (pulseWidth, minSkew, maxSkew);
    const double v = 2.0 * t;

    double naive = v / a;
    if (v >= 2.0 - a)
        naive = (v - 2.0) / a;
    else if (v >= a)
        naive = 1.0 - (v - a) / (1.0 - a);

    // The slopes 2 / a and -2 / (1 - a) differ by 2 / (a - a * a), and half of that is the factor.
    // At a = 0.5 the corners fall at 0.25 and 0.75 with factor 4, as in triangle.
    const double correction =
        increment / (a - a * a) * (blamp (frac (t + a / 2.0)) - blamp (frac (t + 1.0 - a / 2.0)));
    return amplitude * (naive + correction);
}

double PolyBLEP::steppedSquare() const
{
    // Two squares shifted by (1 - w) / 2 against each other, averaged: three levels.
    const double t = phase;
    const double w = pulseWidth;
    const double d = (w - 0.5) * 0.25;
    const double e = frac (0.875 + t + d);
    // Half a cycle away from e, so it marks the downward jump of the square whose upward jump is
    // at e = 0; l2 does the same for l. At w = 0.5 the output steps through 0, 1, 0, -1, 0,
    // changing at phases 0.125, 0.375, 0.625 and 0.875.
    const double e2 = frac (t + 0.375 + d);
    const double m = (1.0 - w) * 0.5;
    const double l = frac (m + e);
    const double l2 = frac (m + e2);
    return 0.5 * amplitude * (squareOf (l) + squareOf (e) + blep (e) - blep (e2) + blep (l) - blep (l2));
}

double PolyBLEP::halfRectifiedSine() const
{
    const double t = phase;
    const double naive = t < 0.5 ? 2.0 * std::sin (twoPi * t) - twoOverPi : -twoOverPi;
    // Both corners bend upwards by a slope of 4 pi, so both residuals are added.
    const double correction = twoPi * increment * (blamp (t) + blamp (frac (t + 0.5)));
    return amplitude * (naive + correction);
}

double PolyBLEP::fullRectifiedSine() const
{
    // One arch spans the whole cycle, with its peak at phase 0.25 and its single cusp at 0.75.
    const double u = frac (phase + 0.25);
    const double naive = 2.0 * std::sin (pi * u) - fourOverPi;
    return amplitude * (naive + twoPi * increment * blamp (u));
}

double PolyBLEP::trianglePulse() const
{
    // A triangle of height 2 and base a, less its mean a.
    const double a = pulseWidth;
    // Position from the start of the pulse; the offset holds the peak at phase 0.25 whatever the
    // width.
    const double b = frac (0.5 * a + phase + 0.75);

    double naive = -a;
    if (b < a)
        naive = 2.0 * a > 4.0 * b ? 4.0 * b / a - a : 4.0 - 4.0 * b / a - a;

    // A width of 0 has no corners to correct, and skipping the block avoids dividing by it.
    double correction = 0.0;
    if (a > 0.0)
        correction = 2.0 * increment / a
                     * (blamp (b) - 2.0 * blamp (frac (1.0 + b - 0.5 * a)) + blamp (frac (1.0 + b - a)));
    return amplitude * (naive + correction);
}

double PolyBLEP::trapezoid() const
{
    const double t = phase;
    // Clipping the doubled triangle flattens it between 0.125 and 0.375 and between 0.625 and
    // 0.875, which gives four corners.
    const double naive = std::clamp (2.0 * naiveTriangle (t), -1.0, 1.0);
    const double dt4 = 4.0 * increment;
    const double correction = dt4 * (blamp (frac (t + 0.125)) - blamp (frac (t + 0.625)))
                              + dt4 * (blamp (frac (t + 0.375)) - blamp (frac (t + 0.875)));
    return amplitude * (naive + correction);
}

double PolyBLEP::variableTrapezoid() const
{
    const double t = phase;
    // A width of 0 gives the plain triangle, 0.5 the same shape as trapezoid, and values near 1
    // approach a square. The cap keeps 1 - a above zero.
    const double a = std::min (pulseWidth, maxSkew);
    const double s = 1.0 / (1.0 - a);
    const double naive = std::clamp (s * naiveTriangle (t), -1.0, 1.0);
    const double e = frac (t + 0.25 - 0.25 * a);
    const double e2 = frac (t + 0.25 + 0.25 * a);
    const double slope = 2.0 * s * increment;
    const double correction =
        slope * (blamp (e) - blamp (frac (e + 0.5))) + slope * (blamp (e2) - blamp (frac (e2 + 0.5)));
    return amplitude * (naive + correction);
}

void PolyBLEP::noop() {}
