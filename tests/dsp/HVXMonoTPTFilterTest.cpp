/*
 * Checks a one-channel state-variable filter against three references: the analytic response, a
 * separate copy of its coefficient formula, and its own output under another setting. Parameters
 * go in through setParameters, and processSample brings the coefficients up to date before they
 * are used, so the tests process at least one sample before they read coefficients or responses
 * that follow from new parameters. The tests also reach into the filter's states, coefficients and
 * update flags to show when a recomputation happens. The helpers at the top build the references
 * and a filter without ramps.
 */
#include "dsp/HVXMonoTPTFilter.h"

#include "support/AudioTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using namespace varnel::test;

namespace
{
using TPT = HVXMonoTPTFilter;
using Complex = std::complex<double>;
constexpr double pi = juce::MathConstants<double>::pi;

// The analogue state-variable responses at the normalised frequency s, with damping k = 1/Q.
Complex analogueResponse (TPT::OutputType type, Complex s, double k)
{
    // All five responses share this denominator. At the cutoff s is j, so it reduces to j * k, and
    // the low-pass and band-pass both have magnitude 1/k, which is Q.
    const auto d = s * s + k * s + 1.0;

    switch (type)
    {
        case TPT::LowPass: return 1.0 / d;
        case TPT::BandPass: return s / d;
        case TPT::HighPass: return s * s / d;
        case TPT::Notch: return (s * s + 1.0) / d;
        // On the imaginary axis the numerator is the complex conjugate of the denominator, so the
        // magnitude is 1 at every frequency and only the phase changes.
        case TPT::AllPass: return (s * s - k * s + 1.0) / d;
        default: return 0.0;
    }
}

// The textbook response of the trapezoidal state-variable filter: the bilinear transform of the
// analogue one, prewarped at the cutoff.
Complex referenceResponse (TPT::OutputType type, double sampleRate, double cutoff, double q, double f)
{
    // The ratio of tangents is 1 when f equals the cutoff, so the digital and analogue responses
    // meet exactly there. Both frequencies must stay below half the sample rate, where the tangent
    // has its pole.
    const Complex s (0.0, std::tan (pi * f / sampleRate) / std::tan (pi * cutoff / sampleRate));
    return analogueResponse (type, s, 1.0 / q);
}

void setUpStatic (TPT& stage, float sampleRate, TPT::OutputType type, float cutoff, float q)
{
    stage.prepare (sampleRate, 512.0f);
    // Smoothing goes off before the parameters are set, so that they are taken at once and the
    // measurement sees no ramp.
    stage.setSmoothingEnabled (false);
    stage.setParameters (type, cutoff, q);
}

// The input is taken by value and overwritten, so the caller's signal survives for comparison. The
// stage keeps its states afterwards.
std::vector<float> run (TPT& stage, std::vector<float> input)
{
    for (auto& x : input)
        x = stage.processSample (x);
    return input;
}

// g as the stage computes it for a limited cutoff.
float expectedG (float fc, float sampleRate)
{
    // w is the cutoff as a fraction of half the sample rate, and the result approximates tan (pi *
    // w / 2). For 1000 Hz at 44100 Hz, w is about 0.04535 and g about 0.07136. The tests compare g
    // for equality, so regrouping these operations could break them through rounding alone.
    const auto w = 2.0f * fc / sampleRate;
    const auto u = 1.0f - w * w;
    return w * (1.2736578f / u + (-0.0187108f * u + 0.31583527f));
}

std::complex<float> responseOf (const HVXTPTResponses& r, TPT::OutputType type)
{
    switch (type)
    {
        case TPT::LowPass: return r.lowPass;
        case TPT::BandPass: return r.bandPass;
        case TPT::HighPass: return r.highPass;
        case TPT::Notch: return r.notch;
        // The all-pass has no case of its own, so any type not listed above also ends up here.
        default: return r.allPass;
    }
}
} // namespace

TEST (MonoTPTFilter, FiveOutputsMatchTheAnalyticStateVariableResponses)
{
    constexpr double sampleRate = 44100.0;
    // These first samples are left out of the measurement so that the filter's starting transient
    // has died away.
    constexpr int settle = 4096;
    constexpr int length = settle + 16384;

    const struct
    {
        float cutoff, q;
    } settings[] = { { 1000.0f, 0.70710677f }, { 1000.0f, 3.0f }, { 8000.0f, 0.5f } };
    const double probes[] = { 200.0, 900.0, 3000.0, 12000.0 };

    for (const auto type : { TPT::LowPass, TPT::BandPass, TPT::HighPass, TPT::Notch, TPT::AllPass })
        for (const auto& setting : settings)
            for (const auto f : probes)
            {
                TPT stage;
                setUpStatic (stage, (float) sampleRate, type, setting.cutoff, setting.q);

                std::vector<float> input (length);
                fillSine (input.data(), length, sampleRate, f, 0.5f);
                const auto output = run (stage, input);

                const auto expected = std::abs (referenceResponse (type, sampleRate, setting.cutoff, setting.q, f));
                // The factor 2 undoes the sine's amplitude of 0.5, which makes the measured level
                // a gain comparable with the reference.
                const auto measured = 2.0 * std::pow (10.0, magnitudeDbAt (output.data() + settle, length - settle, sampleRate, f) / 20.0);

                HVXTPTResponses responses;
                stage.getComplexResponses (responses, (float) f, (float) sampleRate);
                const auto evaluated = (double) std::abs (responseOf (responses, type));

                // A fixed part covers small responses and a relative part large ones: an expected
                // gain of 3 allows 0.017.
                const auto tolerance = 2.0e-3 + 5.0e-3 * expected;
                EXPECT_NEAR (measured, expected, tolerance) << "type " << (int) type << " fc " << setting.cutoff << " Q " << setting.q << " at " << f;
                EXPECT_NEAR (evaluated, expected, 1.0e-3 * std::max (1.0, expected)) << "type " << (int) type << " at " << f;
            }
}

TEST (MonoTPTFilter, ResponsesHaveTheirDefiningProperties)
{
    TPT stage;
    setUpStatic (stage, 48000.0f, TPT::AllPass, 2500.0f, 4.0f);
    // One sample makes the stage compute its coefficients from the parameters just set; the
    // responses below are read from those.
    stage.processSample (0.0f);

    for (const auto f : { 10.0f, 400.0f, 2500.0f, 9000.0f, 23900.0f })
    {
        HVXTPTResponses r;
        stage.getComplexResponses (r, f, 48000.0f);
        EXPECT_NEAR (std::abs (r.allPass), 1.0f, 1.0e-5f) << f;
        // Over the common denominator, 1 and s * s add up to the notch's numerator, so the complex
        // values must agree and not just the magnitudes.
        EXPECT_NEAR (std::abs (r.notch - (r.lowPass + r.highPass)), 0.0f, 1.0e-5f) << f;
    }

    // k = sqrt 2 and g = tan (pi 1000 / 44100): the low-pass is 3 dB down at 1000 Hz.
    stage.coefficients.k = std::sqrt (2.0f);
    // This is the exact tangent, not the approximation the stage uses, written straight into the
    // coefficients. No sample is processed afterwards, so the evaluation sees these values.
    stage.coefficients.g = (float) std::tan (pi * 1000.0 / 44100.0);
    HVXTPTResponses r;
    stage.getComplexResponses (r, 1000.0f, 44100.0f);
    EXPECT_NEAR (std::abs (r.lowPass), 0.70710677f, 1.0e-5f);

    // A processed all-pass keeps the signal's power.
    std::vector<float> noise (48000);
    fillNoise (noise.data(), 48000, 9);
    TPT allPass;
    setUpStatic (allPass, 48000.0f, TPT::AllPass, 700.0f, 2.0f);
    const auto output = run (allPass, noise);
    // The first 1000 samples are skipped because power is kept only once the states have settled.
    EXPECT_NEAR (rmsDb (output.data() + 1000, 47000), rmsDb (noise.data() + 1000, 47000), 0.05);
}

TEST (MonoTPTFilter, OtherOutputTypesAreSilentWhileTheStatesRunAndANewTypeTakesEffectAtOnce)
{
    std::vector<float> noise (2048);
    fillNoise (noise.data(), 2048, 11);

    TPT lowPass;
    setUpStatic (lowPass, 44100.0f, TPT::LowPass, 1500.0f, 1.0f);
    // The reference runs over the whole noise, so its second half carries the state history that
    // the switched stage must match.
    const auto reference = run (lowPass, noise);

    // None of these values selects one of the five outputs.
    for (const int silentType : { 4, 5, 6, 7, 9 })
    {
        TPT stage;
        setUpStatic (stage, 44100.0f, (TPT::OutputType) silentType, 1500.0f, 1.0f);

        for (int i = 0; i < 1024; ++i)
            ASSERT_EQ (stage.processSample (noise[(size_t) i]), 0.0f) << silentType;

        // A zero output alone could also come from a stage that had stopped; a nonzero state shows
        // that it kept integrating.
        EXPECT_NE (stage.state1, 0.0f);

        // Same cutoff and Q, new type: the output switches on the next sample, and the states
        // that kept running make it the low-pass's output.
        stage.setParameters (TPT::LowPass, 1500.0f, 1.0f);
        for (int i = 1024; i < 2048; ++i)
            ASSERT_EQ (stage.processSample (noise[(size_t) i]), reference[(size_t) i]) << silentType << " at " << i;
    }
}

TEST (MonoTPTFilter, RampsRecomputeEverySampleUntilTheyEndAndNotAfter)
{
    TPT stage;
    stage.prepare (44100.0f, 512.0f);
    stage.setParameters (TPT::AllPass, 1000.0f, 0.70710677f);

    // After prepare the first sample runs at 1000 Hz and Q 0.70710677.
    stage.processSample (0.0f);
    // The values set above equal those standing after prepare, so no ramp starts and a single
    // sample settles the coefficients.
    EXPECT_EQ (stage.coefficients.g, expectedG (1000.0f, 44100.0f));
    EXPECT_FALSE (stage.needsUpdate);

    stage.setParameters (TPT::AllPass, 2000.0f, 2.0f);

    // These two values mirror the stage's own ramps. They need the same length, start and target,
    // and only the cutoff is flagged multiplicative.
    HVXSmoothedValue cutoff, q;
    cutoff.multiplicative = true;
    for (auto* v : { &cutoff, &q })
        v->reset (255);
    // The start must be in place before the target is set, since the ramp runs from the value
    // standing at that moment.
    cutoff.setImmediately (1000.0f);
    q.setImmediately (0.70710677f);
    cutoff.setTargetValue (2000.0f);
    q.setTargetValue (2.0f);

    for (int i = 0; i < 255; ++i)
    {
        // Clearing the flag before each sample means that finding it set proves this very sample
        // recomputed.
        stage.displayChanged = false;
        stage.processSample (0.1f);
        ASSERT_TRUE (stage.displayChanged.load()) << i;
        // Each mirror advances once per pass, in step with the stage; a second getNextValue call
        // would put it one sample ahead.
        ASSERT_EQ (stage.coefficients.g, expectedG (cutoff.getNextValue(), 44100.0f)) << i;
        ASSERT_EQ (stage.coefficients.k, 1.0f / q.getNextValue()) << i;
    }

    EXPECT_FALSE (stage.needsUpdate);
    stage.displayChanged = false;

    for (int i = 0; i < 100; ++i)
        stage.processSample (0.1f);

    EXPECT_FALSE (stage.displayChanged.load());
}

TEST (MonoTPTFilter, CutoffLimitsAndSettersWithoutSmoothing)
{
    TPT stage;
    setUpStatic (stage, 44100.0f, TPT::LowPass, 2.0f, 0.70710677f);
    stage.processSample (0.0f);
    // The requested 2 Hz is raised to the lower limit of 5 Hz.
    EXPECT_EQ (stage.coefficients.g, expectedG (5.0f, 44100.0f));

    stage.setParameters (TPT::LowPass, 30000.0f, 0.70710677f);
    // Two upper limits apply: the stored target stops at half the sample rate, and the coefficient
    // uses 0.4999 times the rate, about 22045.6 Hz. At exactly half the rate u would be zero and g
    // would divide by it.
    EXPECT_EQ (stage.getValues()[TPT::cutoff].getTargetValue(), 22050.0f);
    stage.processSample (0.0f);
    EXPECT_EQ (stage.coefficients.g, expectedG (0.4999f * 44100.0f, 44100.0f));

    // With smoothing disabled, a new cutoff is taken at once and used from the next sample.
    stage.setParameters (TPT::LowPass, 300.0f, 0.70710677f);
    EXPECT_FALSE (stage.getValues()[TPT::cutoff].isSmoothing());
    EXPECT_TRUE (stage.needsUpdate);
    stage.processSample (0.0f);
    EXPECT_EQ (stage.coefficients.g, expectedG (300.0f, 44100.0f));

    // reset clears the states and recomputes.
    run (stage, std::vector<float> (64, 0.5f));
    stage.reset();
    EXPECT_EQ (stage.state1, 0.0f);
    EXPECT_EQ (stage.state2, 0.0f);
    EXPECT_TRUE (stage.needsUpdate);
}

TEST (MonoTPTFilter, CopyFromTakesTheCoefficientSetInForce)
{
    TPT source;
    source.prepare (96000.0f, 128.0f);
    source.setParameters (TPT::BandPass, 5000.0f, 3.0f);
    run (source, std::vector<float> (1000, 0.25f));

    TPT copy;
    copy.copyFrom (source);

    EXPECT_EQ (copy.getSampleRate(), 96000.0f);
    EXPECT_EQ (copy.getBlockSize(), 128.0f);
    EXPECT_EQ (copy.coefficients.g, source.coefficients.g);
    EXPECT_EQ (copy.coefficients.h, source.coefficients.h);
    EXPECT_EQ (copy.coefficients.k, source.coefficients.k);
    EXPECT_EQ (copy.coefficients.outputType, TPT::BandPass);
    EXPECT_EQ (copy.outputType, TPT::BandPass);
    EXPECT_FALSE (copy.getValues()[TPT::cutoff].isSmoothing());
    // The pointer must lead to the copy's own set. Taken over as it stands, it would tie the copy
    // to the source's coefficients and lifetime.
    EXPECT_EQ (copy.activeCoefficients, &copy.coefficients);

    HVXTPTResponses fromSource, fromCopy;
    source.getComplexResponses (fromSource, 4000.0f, 96000.0f);
    copy.getComplexResponses (fromCopy, 4000.0f, 96000.0f);
    EXPECT_EQ (fromCopy.bandPass, fromSource.bandPass);

    // The copy runs with the coefficients it took, without recomputing them.
    copy.processSample (1.0f);
    EXPECT_EQ (copy.coefficients.g, source.coefficients.g);
}
