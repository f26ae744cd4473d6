#include "gui/response/HVXPhaserFilterResponse.h"

#include "dsp/HVXFilterConstants.h"

#include <algorithm>

namespace
{
using Complex = HVXPhaserFilterResponse::Complex;

// 2 pi as a float, as the loop's delay is evaluated in single precision.
using HVXFilterConstants::twoPi;

// Share of the wet signal in the feedback memory; the rest comes from the half-dry output.
constexpr float wetFeedbackShare = 0.975f;

// The bilinear transform's 1/s at one frequency and rate, (z + 1) / (z - 1) with z = e^(jw): the
// part of a stage's response that only the frequency and the rate decide, so a chain of stages at
// one rate computes it once per frequency instead of once per stage.
struct BilinearPoint
{
    float rate = 0.0f;
    Complex quotient;

    void update (float frequency, float stageRate) noexcept
    {
        if (stageRate == rate)
            return;

        rate = stageRate;
        const auto z = std::polar (1.0f, twoPi * frequency / stageRate);
        quotient = (z + 1.0f) / (z - 1.0f);
    }
};

// The response of one stage, picked by the output type latched into its coefficient set: the
// state-variable stage's band-pass e / (e^2 + k e + 1) with e = g (z + 1) / (z - 1), and the other
// outputs built from it as the stage builds them from its band-pass state.
Complex stageResponse (const HVXMonoTPTFilter& stage, float frequency, BilinearPoint& point) noexcept
{
    const auto& c = stage.coefficients;

    if (c.outputType != HVXMonoTPTFilter::LowPass && c.outputType != HVXMonoTPTFilter::BandPass
        && c.outputType != HVXMonoTPTFilter::HighPass && c.outputType != HVXMonoTPTFilter::Notch
        && c.outputType != HVXMonoTPTFilter::AllPass)
        return {};

    point.update (frequency, stage.getSampleRate());

    const auto e = c.g * point.quotient;
    const auto bandPass = e / (e * e + c.k * e + 1.0f);

    switch (c.outputType)
    {
        case HVXMonoTPTFilter::LowPass: return bandPass * e;
        case HVXMonoTPTFilter::BandPass: return bandPass;
        case HVXMonoTPTFilter::HighPass: return Complex (1.0f) - c.k * bandPass - bandPass * e;
        case HVXMonoTPTFilter::Notch: return Complex (1.0f) - c.k * bandPass;
        default: return Complex (1.0f) - 2.0f * c.k * bandPass;
    }
}
} // namespace

void HVXPhaserFilterResponse::getComplexResponse (const HVXPhaserFilter& phaser, float frequency, Complex& left,
                                                  Complex& right) noexcept
{
    Complex cascadeLeft { 1.0f, 0.0f };
    Complex cascadeRight { 1.0f, 0.0f };

    const auto count = (std::size_t) std::min<juce::uint64> (phaser.numStages.load (std::memory_order_relaxed),
                                                             (juce::uint64) HVXPhaserFilter::maxStages);

    BilinearPoint point;

    for (std::size_t i = 0; i < count; ++i)
    {
        cascadeLeft *= stageResponse (phaser.stagesLeft[i], frequency, point);
        cascadeRight *= stageResponse (phaser.stagesRight[i], frequency, point);
    }

    left = applyFeedbackAndMix (phaser, frequency, cascadeLeft);
    right = applyFeedbackAndMix (phaser, frequency, cascadeRight);
}

HVXPhaserFilterResponse::Complex HVXPhaserFilterResponse::applyFeedbackAndMix (const HVXPhaserFilter& phaser,
                                                                               float frequency, Complex cascade) noexcept
{
    const float w = frequency / phaser.getSampleRate() * twoPi;
    const Complex delay { std::cos (w), -std::sin (w) };

    const float polarity = phaser.polarity.load (std::memory_order_relaxed);
    const float feedback = phaser.feedbackAmount.load (std::memory_order_relaxed);

    // The loop closed over the wet path (cascade times polarity) with the wet share fed back...
    const Complex wet = polarity * cascade;
    const Complex closed = wet / (1.0f - wetFeedbackShare * feedback * delay * wet);

    // ...then the half-dry mix, whose own share of the memory closes a second loop around it.
    return ((1.0f + closed) * 0.5f) / (1.0f - HVXPhaserFilter::feedbackMixShare * 0.5f * feedback * delay * closed);
}
