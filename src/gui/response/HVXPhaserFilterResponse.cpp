#include "gui/response/HVXPhaserFilterResponse.h"

#include "dsp/HVXFilterConstants.h"
#include "dsp/HVXTPTResponses.h"

#include <algorithm>
#include <limits>

namespace
{
using Complex = HVXPhaserFilterResponse::Complex;

// 2 pi as a float, as the loop's delay is evaluated in single precision.
using HVXFilterConstants::twoPi;

// Share of the wet signal in the feedback memory; the rest comes from the half-dry output.
constexpr float wetFeedbackShare = 0.975f;

// The stages of a chain run at one rate, so the part of their responses that only the frequency
// and the rate decide is worked out once per frequency, and again only for a stage at another rate.
struct BilinearPoint
{
    explicit BilinearPoint (float pointFrequency) noexcept : frequency (pointFrequency) {}

    float frequency;
    float rate = std::numeric_limits<float>::quiet_NaN(); // none yet: equal to no rate
    Complex quotient;

    Complex at (float stageRate) noexcept
    {
        if (stageRate != rate)
        {
            rate = stageRate;
            quotient = HVXMonoTPTFilter::bilinearQuotient (frequency, stageRate);
        }

        return quotient;
    }
};

// The response of one stage: of the engine's five responses of the stage, the one that the output
// type latched into its coefficient set names.
Complex stageResponse (const HVXMonoTPTFilter& stage, BilinearPoint& point) noexcept
{
    HVXTPTResponses responses;
    stage.getComplexResponses (responses, point.at (stage.getSampleRate()));

    switch (stage.coefficients.outputType)
    {
        case HVXMonoTPTFilter::LowPass: return responses.lowPass;
        case HVXMonoTPTFilter::BandPass: return responses.bandPass;
        case HVXMonoTPTFilter::HighPass: return responses.highPass;
        case HVXMonoTPTFilter::Notch: return responses.notch;
        case HVXMonoTPTFilter::AllPass: return responses.allPass;
    }

    // Any other type: the stage outputs silence.
    return {};
}
} // namespace

void HVXPhaserFilterResponse::getComplexResponse (const HVXPhaserFilter& phaser, float frequency, Complex& left,
                                                  Complex& right) noexcept
{
    Complex cascadeLeft { 1.0f, 0.0f };
    Complex cascadeRight { 1.0f, 0.0f };

    const auto count = (std::size_t) std::min<juce::uint64> (phaser.numStages.load (std::memory_order_relaxed),
                                                             (juce::uint64) HVXPhaserFilter::maxStages);

    BilinearPoint point (frequency);

    for (std::size_t i = 0; i < count; ++i)
    {
        cascadeLeft *= stageResponse (phaser.stagesLeft[i], point);
        cascadeRight *= stageResponse (phaser.stagesRight[i], point);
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
