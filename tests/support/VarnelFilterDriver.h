#pragma once

#include "dsp/HVXVarnelFilter.h"

#include <cmath>

namespace varnel::test
{
// Sets the engine of the type in force up directly, the way the filter node does once per
// sub-block: enough of each type's set-up that every engine, section kind, comb routing and phaser
// variant runs with the given parameters. Call after setFilterMode and setParameters.
inline void setUpEngine (HVXVarnelFilter& filter, float cutoff, float resonance, float spread, float morph)
{
    constexpr float q0 = 0.70710677f;
    const int32_t mode = filter.mode;
    const float r = filter.resonance;
    const float m = filter.morph;
    const float q = r == 0.0f ? q0 : (std::abs (r) >= 1.0f ? 36.0f : (std::pow (100.0f, std::abs (r)) - 1.0f) / 99.0f * 35.292892f + q0);
    const float a = (r > 0.0f ? 1.0f : -1.0f) * juce::jmin (std::sqrt (std::abs (r)) * 0.99999f, 0.99999f);

    const auto spreadApart = [spread] (float f, float& left, float& right)
    {
        left = right = f;

        if (spread > 0.0f)
        {
            left = f * (1.0f - spread * 0.5f);
            right = f * (1.0f + 2.0f * spread);
        }
        else if (spread < 0.0f)
        {
            left = f * (1.0f + 2.0f * std::abs (spread));
            right = f * (1.0f - std::abs (spread) * 0.5f);
        }
    };

    switch (filter.engine)
    {
        case HVXFilterEngine::Cascade:
        {
            if (mode < 0 || mode > HVXFilterMode::Peak)
                return;

            static constexpr int types[] = { HVXIIRFilter::LowPass2, HVXIIRFilter::HighPass2, HVXIIRFilter::BandPass };
            const int group = mode / 5;

            if (mode == HVXFilterMode::LowPass6 || mode == HVXFilterMode::HighPass6)
            {
                filter.numActiveSections = 2;
                filter.sections[0].setParameters (mode == 0 ? HVXIIRFilter::LowPass1 : HVXIIRFilter::HighPass1, cutoff, q0, spread, 0.0f, false);
                filter.sections[1].setParameters (HVXIIRFilter::Peak, cutoff, (q - q0) * q0 / 13.435029f + q0, spread,
                                                  juce::jmax (0.0f, 20.0f * std::log10 (q) + 3.0103f), false);
            }
            else if (mode >= HVXFilterMode::Notch1)
            {
                filter.numActiveSections = 3;
                filter.sections[0].setParameters (HVXIIRFilter::Notch, cutoff * 2.0f, q0, spread, 0.0f, false);
                filter.sections[1].setParameters (HVXIIRFilter::Notch, cutoff * 0.5f, q0, spread, 0.0f, false);
                filter.sections[2].setParameters (HVXIIRFilter::Peak, cutoff, q, spread, 20.0f * std::log10 (q), false);
            }
            else
            {
                const int n = mode < 10 ? mode % 5 : mode - 9;
                filter.numActiveSections = (uint64_t) n;

                for (int i = 0; i < n; ++i)
                {
                    filter.sectionQ[(size_t) i] = q * (0.6f + 0.4f * (float) i);
                    filter.sections[(size_t) i].setParameters (types[juce::jmin (group, 2)], cutoff, filter.sectionQ[(size_t) i], spread, 0.0f, false);
                }
            }
            return;
        }

        case HVXFilterEngine::Morph:
        {
            static constexpr int internalModes[] = { 0, 2, 4, 6, 8, 10, 12, 21, 22, 23, 24, 25, 26, 26, 16, 17, 19, 18, 20, 14, 15 };
            const int index = mode - HVXFilterMode::firstMorphing;
            const float morphPosition = mode == HVXFilterMode::SeriesOdd ? 0.0f : (mode == HVXFilterMode::SeriesEven ? 1.0f : m);
            const float morphQ = index < 7 || index > 18 ? q : std::sqrt ((q - q0) * 35.5f / 35.292892f + 0.49999997f);
            filter.morphFilter.configure (internalModes[index], cutoff, morphQ, spread, morphPosition);
            return;
        }

        case HVXFilterEngine::Comb:
        {
            auto& bank = filter.combBank;
            const int32_t combType = mode - HVXFilterMode::firstComb;

            if (combType != bank.combType)
            {
                bank.combType = combType;
                bank.reset();
            }

            bank.routing = 0;
            bank.dcBlockEnabled = false;

            float left = 0.0f, right = 0.0f;
            spreadApart (cutoff, left, right);

            // The types the node sets up itself; the others have a voicing set-up of the bank.
            const auto setUpCombs = [&] (float scale, float feedbackA, bool feedforwardA, float feedbackB,
                                         float levelA, float levelB, float outputGain, bool dcBlock, int32_t routing)
            {
                left *= scale;
                right *= scale;
                bank.frequencyLeft = left;
                bank.frequencyRight = right;
                bank.feedback = feedbackB;
                bank.combA.setParameters (left, right, feedbackA, levelA, feedforwardA);
                bank.combB.setParameters (left, right, feedbackB, levelB, false);
                bank.outputGain = outputGain;
                bank.dcBlockEnabled = dcBlock;
                bank.routing = routing;
            };

            bank.frequencyLeft = left;
            bank.frequencyRight = right;
            const float flangeLevel = a < 0.0f ? 6.0f : -6.0f;

            switch (combType)
            {
                case 0:  setUpCombs (1.0f, 0.98f * a, false, 0.98f * a, -15.0f, -15.0f, 1.0f, true, 0); break;
                case 1:  setUpCombs (2.0f, -0.98f * a, false, -0.98f * a, -15.0f, -15.0f, 1.0f, true, 0); break;
                case 2:  setUpCombs (1.0f, 1.0f, true, a, 0.0f, flangeLevel, 0.5f, true, 0); break;
                case 3:  setUpCombs (2.0f, -1.0f, true, -a, 0.0f, flangeLevel, 0.5f, false, 0); break;
                case 4: case 5: bank.configureBandlimitedVoicing (cutoff, a, m, spread, combType == 5); break;
                case 6: case 7: bank.configureLowpassVoicing (cutoff, a, m, spread, combType == 7); break;
                case 9: case 10: bank.configureHighpassVoicing (cutoff, a, m, spread, combType == 10); break;
                case 11: case 12: bank.configureBandpassVoicing (cutoff, a, m, spread, combType == 12); break;

                case 8:
                {
                    setUpCombs (HVXCombFilterBank::shiftFactor (m), 1.0f, true, a, 0.0f, 0.0f, 0.5f, false, 4);
                    const float peakQ = (q - q0) * q0 / 13.435029f + q0;
                    const float peakGain = juce::jmax (0.0f, 20.0f * std::log10 (q) + 3.0103f);
                    bank.sections[0].setParameters (HVXIIRFilter::LowPass1, cutoff, q0, spread, 0.0f, false);
                    bank.sections[1].setParameters (HVXIIRFilter::HighPass1, cutoff, q0, spread, 0.0f, false);
                    bank.sections[4].setParameters (HVXIIRFilter::LowPass1, cutoff, q0, spread, 0.0f, false);
                    bank.sections[5].setParameters (HVXIIRFilter::Peak, cutoff, peakQ, spread, peakGain, false);
                    break;
                }

                default:
                    break;
            }
            return;
        }

        case HVXFilterEngine::Phaser:
        {
            auto& phaser = filter.phaser;
            phaser.setVariant (mode - HVXFilterMode::firstPhaser);
            phaser.setFeedbackAmount (a);

            const float stageQ = phaser.qRange.convertFrom0to1 ((m + 1.0f) * 0.5f);
            float left = 0.0f, right = 0.0f;
            spreadApart (juce::jmin (cutoff, phaser.maxFrequency), left, right);

            for (size_t i = 0; i < phaser.numStages; ++i)
            {
                phaser.stagesLeft[i].setParameters (HVXMonoTPTFilter::AllPass, left, stageQ);
                phaser.stagesRight[i].setParameters (HVXMonoTPTFilter::AllPass, right, stageQ);
            }
            return;
        }

        default:
            return;
    }
}

// One sub-block as the filter node runs it: type, parameters, engine set-up, processing.
inline void runSubBlock (HVXVarnelFilter& filter, int32_t mode, float cutoff, float resonance, float spread, float morph,
                         float* left, float* right, int numSamples)
{
    filter.setFilterMode (mode);
    filter.setParameters (cutoff, resonance, spread, morph);
    setUpEngine (filter, cutoff, resonance, spread, morph);
    filter.processBlock (left, right, numSamples);
}
} // namespace varnel::test
