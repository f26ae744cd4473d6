#pragma once

#include "dsp/HVXIIRFilter.h"

// The design half of a stereo biquad section (HVXMultiFilter): turns the section's stepped cutoff,
// Q, linear gain and spread into both channels' coefficient records, one frame at a time while the
// section runs frame by frame, or a run of frames side by side when it designs ahead. The spread
// law and the design range are written here once, so both ways give bit for bit the same records.
class HVXStereoBiquadDesign
{
public:
    using Coefficients = HVXIIRFilter::Coefficients;
    using ResponseType = HVXIIRFilter::ResponseType;

    // No design runs below this frequency: the lowest cutoffs at high sample rates stay stable.
    static constexpr float lowestDesignFrequency = 2.5f;

    // Nor above this share of half the sample rate, up to which the design's rational
    // approximations hold to 1e-4.
    static constexpr float highestDesignShareOfNyquist = 0.995f;

    // The coefficients of a run of frames that a section designs ahead and then processes frame by
    // frame, with the stepped values each frame was designed from.
    struct Run
    {
        static constexpr int maxLength = HVXIIRFilter::CoefficientRun::maxLength;

        HVXIIRFilter::CoefficientRun left, right;
        int numDesigned = 0;      // frames 0 .. numDesigned - 1 take these; the rest the records
        bool rightIsLeft = false; // both channels at one frequency in every designed frame

        // The stepped values each frame was designed from, for a section that may take the run.
        float cutoffs[maxLength], qs[maxLength], gains[maxLength], spreads[maxLength];
    };

    // The frequency clamped to lowestDesignFrequency .. maxFrequency; NaN ends at the lower limit.
    static float clampToDesignRange (float frequency, float maxFrequency) noexcept
    {
        if (! (frequency >= lowestDesignFrequency))
            return lowestDesignFrequency;

        return frequency > maxFrequency ? maxFrequency : frequency;
    }

    // Designs both channels' records for one frame from cutoff c, Q, linear gain g and spread d.
    // Inline: a section that runs frame by frame designs every frame of a ramp through it.
    static forcedinline void design (Coefficients& left, Coefficients& right, ResponseType type, float sampleRate,
                                     float maxFrequency, float c, float qValue, float g, float d) noexcept
    {
        // The spread law is asymmetric: +1 puts the left channel at half the cutoff and the right
        // channel at three times it, -1 the mirror image.
        auto leftFrequency = c;
        auto rightFrequency = c;

        if (d > 0.0f)
        {
            leftFrequency = c - 0.5f * c * d;
            rightFrequency = c + 2.0f * c * d;
        }
        else if (d < 0.0f)
        {
            leftFrequency = c - 2.0f * c * d;
            rightFrequency = c + 0.5f * c * d;
        }

        leftFrequency = clampToDesignRange (leftFrequency, maxFrequency);
        rightFrequency = clampToDesignRange (rightFrequency, maxFrequency);

        if (rightFrequency == leftFrequency)
        {
            HVXIIRFilter::designCoefficients (left, type, (double) sampleRate, (double) leftFrequency, (double) qValue,
                                              (double) g);
            right = left;
        }
        else
        {
            HVXIIRFilter::designCoefficientsPair (left, right, type, (double) sampleRate, (double) leftFrequency,
                                                  (double) rightFrequency, (double) qValue, (double) g);
        }
    }

    // Designs the first run.numDesigned frames of `run` from its stepped values, side by side, each
    // frame bit for bit what design gives for it, and leaves the records at the last frame's design.
    // An unknown type designs nothing: the records stay as they are (a frame with both channels at
    // one frequency copies the left record to the right), and the run holds them frame by frame.
    static void designRun (Run& run, ResponseType type, float sampleRate, float maxFrequency, Coefficients& left,
                           Coefficients& right) noexcept;

private:
    static void storeFrame (HVXIIRFilter::CoefficientRun& run, int frame, const Coefficients& record) noexcept;
};
