#pragma once

#include "dsp/HVXIIRFilter.h"
#include "dsp/HVXSeqLock.h"

#include <array>
#include <atomic>

// What a stereo biquad section (HVXMultiFilter) publishes for its display copies: its rate and
// block size, both channels' coefficient records and its four stages' states and orders, written
// by the audio thread and read by the message thread through a sequence lock, so a copy never races
// with the audio thread and the audio thread never waits.
class HVXPublishedSection
{
public:
    using Coefficients = HVXIIRFilter::Coefficients;
    static constexpr std::size_t numStages = 4;
    // What a section reports before it was first prepared.
    static constexpr float defaultSampleRate = 44100.0f;

    // One consistent set as a reader takes it.
    struct Contents
    {
        float sampleRate = defaultSampleRate;
        float blockSize = 0.0f;
        Coefficients left, right;
        std::array<double, numStages> s1 {}, s2 {};
        std::array<juce::int64, numStages> orders {};
    };

    HVXPublishedSection() = default;
    HVXPublishedSection (const HVXPublishedSection&) = delete;
    HVXPublishedSection& operator= (const HVXPublishedSection&) = delete;

    // Called by the section's owner thread only.
    void write (float sampleRate, float blockSize, const Coefficients& left, const Coefficients& right,
                const std::array<HVXIIRFilter::Stage, numStages>& stages) noexcept;

    // Safe on any thread while the owner writes. Answers whether `contents` is one consistent set:
    // a reader that the owner kept overlapping gives up (it never waits for the audio thread), and
    // what it read then may mix two updates.
    bool read (Contents& contents) const noexcept;

private:
    struct Record
    {
        std::atomic<double> a1 { 0.0 }, a2 { 0.0 }, b1 { 0.0 }, b2 { 0.0 }, b0 { 1.0 };
        std::atomic<juce::int64> order { 0 };
    };

    struct StageState
    {
        std::atomic<double> s1 { 0.0 }, s2 { 0.0 };
        std::atomic<juce::int64> order { 0 };
    };

    HVXSeqLock lock;
    std::atomic<float> sampleRate { defaultSampleRate };
    std::atomic<float> blockSize { 0.0f };
    Record left, right;
    std::array<StageState, numStages> stages;

    static void store (Record& destination, const Coefficients& source) noexcept;
    static void load (Coefficients& destination, const Record& source) noexcept;
};
