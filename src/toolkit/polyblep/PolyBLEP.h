#pragma once

#include <stdint.h>

// A double-precision oscillator of fourteen waveforms, one sample per call. Jumps are smoothed by
// a two-sample polynomial step residual and corners by its integral, so the waveforms alias little;
// from a quarter of the sample rate upwards getSample gives a sine whatever the waveform.
// The fields are plain data in this order; callers may read them.
class PolyBLEP
{
public:
    enum Waveform : int32_t
    {
        Sine = 0,
        Cosine,
        Triangle,
        Square,
        Rectangle,
        Sawtooth,
        Ramp,
        SkewedTriangle,
        SteppedSquare,
        HalfWaveSine,
        FullWaveSine,
        TrianglePulse,
        Trapezoid,
        VariableTrapezoid
    };

    // Starts as a sine of increment 0 (a constant 0) at a rate of 44100 Hz, with amplitude 1,
    // pulse width 0.5 and phase 0.
    PolyBLEP();
    virtual ~PolyBLEP();

    void setWaveform (int32_t value);
    void setPulseWidth (double value);
    void setIncrement (double value);     // cycles per sample
    void setFrequency (double frequency); // keeps the sample rate
    void setSampleRate (double newRate);  // keeps the frequency
    double getFrequency() const;
    // Non-negative x wraps to its fraction; negative x becomes x + 1 - trunc(x) (so -1 gives 1).
    void setPhase (double x);

    // The selected waveform at the present phase (a sine from a quarter of the rate up; 0 for a
    // waveform outside 0..13).
    double getSample() const;
    void advance();
    double getAndAdvance();

    // The named waveforms at the present phase, whatever `waveform` holds and at any frequency.
    double sine() const;
    double cosine() const;
    double triangle() const;
    double square() const;
    double rectangle() const;
    double sawtooth() const;
    double ramp() const;
    double skewedTriangle() const;
    double steppedSquare() const;
    double halfRectifiedSine() const;
    double fullRectifiedSine() const;
    double trianglePulse() const;
    double trapezoid() const;
    double variableTrapezoid() const;

    void noop();

    int32_t waveform = Sine;
    double sampleRate = 44100.0;
    double increment = 0.0;
    double amplitude = 1.0;
    double pulseWidth = 0.5;
    double phase = 0.0;

private:
    double blep (double u) const;
    double blamp (double u) const;
};
