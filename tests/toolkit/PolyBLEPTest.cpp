#include "toolkit/polyblep/PolyBLEP.h"
#include "toolkit/vector/vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
constexpr int waveformCount = 14;

double named (const PolyBLEP& osc, int waveform)
{
    switch (waveform)
    {
        case PolyBLEP::Sine: return osc.sine();
        case PolyBLEP::Cosine: return osc.cosine();
        case PolyBLEP::Triangle: return osc.triangle();
        case PolyBLEP::Square: return osc.square();
        case PolyBLEP::Rectangle: return osc.rectangle();
        case PolyBLEP::Sawtooth: return osc.sawtooth();
        case PolyBLEP::Ramp: return osc.ramp();
        case PolyBLEP::SkewedTriangle: return osc.skewedTriangle();
        case PolyBLEP::SteppedSquare: return osc.steppedSquare();
        case PolyBLEP::HalfWaveSine: return osc.halfRectifiedSine();
        case PolyBLEP::FullWaveSine: return osc.fullRectifiedSine();
        case PolyBLEP::TrianglePulse: return osc.trianglePulse();
        case PolyBLEP::Trapezoid: return osc.trapezoid();
        case PolyBLEP::VariableTrapezoid: return osc.variableTrapezoid();
        default: return 0.0;
    }
}

PolyBLEP oscillator (int waveform, double sampleRate, double frequency, double width = 0.5)
{
    PolyBLEP osc;
    osc.setSampleRate (sampleRate);
    osc.setFrequency (frequency);
    osc.setWaveform (waveform);
    osc.setPulseWidth (width);
    return osc;
}

struct Spectrum
{
    double fundamental = 0.0; // energy within a few bins of the fundamental
    double alias = 0.0;       // energy away from every multiple of the fundamental
};

// The power spectrum of a Blackman-Harris-windowed block: the bins around the fundamental, and
// those away from all its multiples below Nyquist, which band-limited output leaves empty.
Spectrum split (std::vector<double> x, double cyclesPerSample)
{
    const int n = (int) x.size();
    for (int i = 0; i < n; ++i)
    {
        const double p = 2.0 * std::numbers::pi * i / (n - 1);
        x[(size_t) i] *= 0.35875 - 0.48829 * std::cos (p) + 0.14128 * std::cos (2 * p) - 0.01168 * std::cos (3 * p);
    }
    vec_rfft_d (x.data(), n);

    constexpr double lobe = 6.0;
    const double binsPerHarmonic = cyclesPerSample * n;
    Spectrum s;
    for (int k = 1; k < n / 2; ++k)
    {
        const double power = x[2 * (size_t) k] * x[2 * (size_t) k] + x[2 * (size_t) k + 1] * x[2 * (size_t) k + 1];
        const double nearest = std::round (k / binsPerHarmonic) * binsPerHarmonic;
        if (std::fabs (k - binsPerHarmonic) <= lobe)
            s.fundamental += power;
        else if (std::fabs (k - nearest) > lobe)
            s.alias += power;
    }
    return s;
}
} // namespace

TEST (PolyBLEP, Defaults)
{
    PolyBLEP osc;
    EXPECT_EQ (osc.amplitude, 1.0);
    EXPECT_EQ (osc.pulseWidth, 0.5);
    EXPECT_EQ (osc.phase, 0.0);
    EXPECT_EQ (osc.getAndAdvance(), 0.0);
    EXPECT_EQ (osc.phase, 0.0);
}

TEST (PolyBLEP, PhaseAndFrequency)
{
    struct Case
    {
        double x, phase;
    };
    for (const auto& c : { Case { 1.25, 0.25 }, Case { -0.25, 0.75 }, Case { -1.0, 1.0 }, Case { 3.0, 0.0 },
                           Case { 0.5, 0.5 }, Case { -2.75, 0.25 } })
    {
        PolyBLEP osc;
        osc.setPhase (c.x);
        EXPECT_DOUBLE_EQ (osc.phase, c.phase) << c.x;
    }

    // The frequency outlives a change of sample rate; the phase wraps as it advances.
    auto osc = oscillator (PolyBLEP::Sine, 48000.0, 1000.0);
    osc.setSampleRate (96000.0);
    EXPECT_DOUBLE_EQ (osc.getFrequency(), 1000.0);
    EXPECT_DOUBLE_EQ (osc.increment, 1000.0 / 96000.0);
    osc.setIncrement (0.4);
    osc.setPhase (0.8);
    osc.advance();
    EXPECT_NEAR (osc.phase, 0.2, 1e-15);
}

// Values at the jumps and corners that the shapes pin down.
TEST (PolyBLEP, ShapesAtTheirEdges)
{
    auto osc = oscillator (PolyBLEP::Square, 100.0, 1.0); // dt = 0.01
    EXPECT_DOUBLE_EQ (osc.square(), 0.0);                 // the middle of the jump
    osc.setPhase (0.25);
    EXPECT_DOUBLE_EQ (osc.square(), 1.0);
    osc.setPhase (0.5);
    EXPECT_DOUBLE_EQ (osc.sawtooth(), 0.0);
    osc.setPhase (0.25);
    EXPECT_DOUBLE_EQ (osc.triangle(), 1.0 - 4.0 * 0.01 / 3.0); // the corner rounded by the blamp

    // Amplitude scales every shape; a triangle pulse of no width is its negated width.
    osc.amplitude = 2.0;
    osc.setPulseWidth (-0.3);
    for (const double t : { 0.0, 0.3, 0.9 })
    {
        osc.setPhase (t);
        EXPECT_DOUBLE_EQ (osc.trianglePulse(), 0.6);
    }

    // A skew of one half is the triangle.
    osc.setPulseWidth (0.5);
    for (int i = 0; i < 200; ++i)
    {
        osc.setPhase (i / 200.0);
        EXPECT_NEAR (osc.skewedTriangle(), osc.triangle(), 1e-14) << i;
    }
}

// Below a quarter of the sample rate getSample gives the selected waveform (0 for an unknown
// one); from a quarter up, a sine whatever is selected, while the named shapes stay themselves.
TEST (PolyBLEP, QuarterRateRule)
{
    for (int waveform = 0; waveform <= waveformCount; ++waveform)
    {
        SCOPED_TRACE (waveform);
        auto below = oscillator (waveform, 48000.0, 11999.0);
        auto at = oscillator (waveform, 48000.0, 12000.0);
        below.amplitude = at.amplitude = 0.5;
        for (int i = 0; i < 16; ++i)
        {
            const double phase = 0.03 + i / 16.0;
            below.setPhase (phase);
            at.setPhase (phase);
            EXPECT_EQ (below.getSample(), named (below, waveform));
            EXPECT_EQ (at.getSample(), 0.5 * std::sin (6.283185307179586 * at.phase));
        }
    }

    auto square = oscillator (PolyBLEP::Square, 48000.0, 20000.0);
    square.setPhase (0.25);
    EXPECT_NE (square.square(), square.getSample());
}

// Every waveform with a jump or a corner puts much less energy outside its harmonics than its
// naive shape (the same formulas with no correction), while its fundamental stays as it was.
TEST (PolyBLEP, AliasesFarLessThanNaiveWaveforms)
{
    constexpr double sampleRate = 48000.0, frequency = 2345.67;
    constexpr int length = 16384;
    struct Case
    {
        int waveform;
        double width;
    };
    constexpr double maxAliasRatio = 0.1; // at least 10 dB less
    const Case cases[] = {
        { PolyBLEP::Triangle, 0.5 },
        { PolyBLEP::Square, 0.5 },
        { PolyBLEP::Rectangle, 0.3 },
        { PolyBLEP::Sawtooth, 0.5 },
        { PolyBLEP::Ramp, 0.5 },
        { PolyBLEP::SkewedTriangle, 0.2 },
        { PolyBLEP::SteppedSquare, 0.7 },
        { PolyBLEP::HalfWaveSine, 0.5 },
        { PolyBLEP::FullWaveSine, 0.5 },
        { PolyBLEP::TrianglePulse, 0.4 },
        { PolyBLEP::Trapezoid, 0.5 },
        { PolyBLEP::VariableTrapezoid, 0.6 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.waveform);
        auto osc = oscillator (c.waveform, sampleRate, frequency, c.width);
        auto naive = oscillator (c.waveform, sampleRate, 0.0, c.width);
        osc.setPhase (0.123);
        std::vector<double> corrected, uncorrected;
        for (int i = 0; i < length; ++i)
        {
            naive.phase = osc.phase;
            uncorrected.push_back (naive.getSample());
            corrected.push_back (osc.getAndAdvance());
        }

        const auto good = split (corrected, osc.increment);
        const auto bad = split (uncorrected, osc.increment);
        EXPECT_LT (good.alias, maxAliasRatio * bad.alias)
            << 10 * std::log10 (good.alias / bad.alias) << " dB";
        // The two-sample correction lowers the fundamental by a hair at this frequency (under 0.1 dB).
        EXPECT_NEAR (good.fundamental / bad.fundamental, 1.0, 0.03);
    }
}
