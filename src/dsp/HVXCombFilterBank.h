#pragma once

#include "dsp/HVXDSPBase.h"
#include "dsp/HVXFilterConstants.h"
#include "dsp/HVXMultiFilter.h"
#include "dsp/HVXSimpleCombFilter.h"
#include "foundation/HVXFilterMode.h"

#include <array>
#include <atomic>
#include <complex>

// The engine of the thirteen Comb filter types: two stereo combs in series, up to six voicing
// sections before them, inside their loops or between them, an optional 5 Hz DC blocker on the
// output and an output gain. The filter node writes combType and the comb frequencies, then runs
// one of the four voicing set-ups or sets the combs and sections itself.
//
// The fields the response display copies are relaxed atomics, so copyFrom on the message thread
// never races the audio thread and the audio thread never waits.
class HVXCombFilterBank : public HVXDSPBase<0>
{
public:
    using Section = HVXMultiFilter<0>;

    // Roles of the seven sections.
    enum SectionIndex : size_t
    {
        loopA = 0,        // loop filter of comb A
        loopB = 1,        // loop filter of comb B
        secondLoopA = 2,  // second loop filter of comb A
        secondLoopB = 3,  // second loop filter of comb B
        preFilter = 4,    // on the bank's input
        middleFilter = 5, // between comb A and comb B
        dcBlocker = 6,    // 5 Hz high-pass on the output
        numSections = 7
    };

    // How the sections are wired per frame; a value outside the list (only a cast from an integer
    // makes one) runs as plainCombs.
    enum class Routing : int32_t
    {
        plainCombs = 0,           // A, B
        loopFilters = 1,          // A with loopA inside, B with loopB inside
        doubleLoopFilters = 2,    // A with loopA and secondLoopA inside, B with loopB and secondLoopB
        preFilterLoopFilters = 3, // preFilter on the input, then as loopFilters
        preAndMiddleFilters = 4   // preFilter, A with loopA, middleFilter, B with loopB
    };

    HVXCombFilterBank() = default;
    ~HVXCombFilterBank() override = default;

    void prepare (float newSampleRate, float newBlockSize) override;

    // Clears both delay lines and the states of all seven sections; positions, ramps and
    // parameters stay as they are.
    void reset() noexcept;

    // The voicing set-ups. They scale frequencyLeft and frequencyRight in place by 6 to the power
    // -shift (the high- and band-pass ones double them as well), derive the combs' feedback and
    // level compensation from combType and feedback, and set the routing and its sections.
    void configureLowpassVoicing (float cutoff, float feedback, float shift, float spread, bool flange);
    void configureHighpassVoicing (float cutoff, float feedback, float shift, float spread, bool flange);
    void configureBandpassVoicing (float cutoff, float feedback, float shift, float spread, bool flange);

    // Comb A and B both band-limited by a low-pass and a high-pass in their loops; `position`
    // moves the pass band around the cutoff.
    void configureBandlimitedVoicing (float cutoff, float feedback, float position, float spread, bool flange);

    // Runs one stereo frame through the bank in place.
    inline void processSample (float& left, float& right) noexcept;

    // Runs a block through the bank in place, frame by frame exactly as processSample would, with
    // the ramping sections' coefficients for the frames designed ahead in runs of frames side by side.
    void processBlock (float* left, float* right, int numSamples) noexcept;

    // The complex response of each channel at `frequency`, for the response display.
    void getResponse (float frequency, std::complex<float>& left, std::complex<float>& right) const;

    // Turns this bank into a copy of `source` for getResponse: the set-up fields, both combs'
    // present feedback and gain, and snapshots of the seven sections. Safe on the message thread
    // while the audio thread runs `source`.
    void copyFrom (const HVXCombFilterBank& source);

    // Compensation level, in dB, of the voicing set-ups for a comb type and a feedback amount.
    static float compensationLevelDb (int32_t combType, float feedback) noexcept;

    // The factor 6 to the power -shift, exactly as the set-ups compute it (1 when shift is 0).
    static float shiftFactor (float shift) noexcept;

    // The low-pass and high-pass frequencies of configureBandlimitedVoicing.
    static std::pair<float, float> bandLimits (float cutoff, float position) noexcept;

    std::atomic<Routing> routing { Routing::plainCombs };
    HVXSimpleCombFilter combA;
    HVXSimpleCombFilter combB;
    std::array<Section, numSections> sections;
    std::atomic<bool> dcBlockEnabled { false };
    std::atomic<float> feedback { 0.0f };
    std::atomic<float> outputGain { 1.0f };
    std::atomic<float> frequencyLeft { HVXFilterConstants::defaultCutoff };
    std::atomic<float> frequencyRight { HVXFilterConstants::defaultCutoff };

    // The comb type is the mode's place among the Comb types (HVXFilterModes::indexOnEngine); their
    // count stands for none yet.
    static constexpr int32_t numCombTypes = HVXFilterModes::numModesOn (HVXFilterEngine::Comb);
    std::atomic<int32_t> combType { numCombTypes };

private:
    struct Voicing;

    static constexpr int runLength = Section::DesignRun::maxLength;

    // The sections' designs of the run of frames in progress.
    std::array<Section::DesignRun, numSections> runs;

    // The run each section takes its frames from (its own, or its twin's), and which sections the
    // routing in force runs.
    struct RunsInUse
    {
        std::array<const Section::DesignRun*, numSections> runFor;
        std::array<bool, numSections> used;
    };

    void processRun (float* left, float* right, int numFrames) noexcept;
    void designRuns (RunsInUse& inUse, Routing routingOfRun, bool dcBlock, int numFrames) noexcept;
    // A section over the frames of the run in place, from its run.
    void runSection (const RunsInUse& inUse, SectionIndex index, float* left, float* right, int numFrames) noexcept;

    // A comb over the frames of the run in place, with the given sections in its loop in that order.
    template <typename... LoopFilters>
    void runComb (HVXSimpleCombFilter& comb, const RunsInUse& inUse, float* left, float* right, int numFrames,
                  LoopFilters... loopFilters) noexcept;

    void applyVoicing (const Voicing& voicing, float cutoff, float feedbackAmount, float shift, float spread, bool flange);
    void setCombs (float polarity, float feedbackAmount, bool flange);

    // The routing the bank runs and evaluates: the one in force, or plainCombs for a value outside
    // the list.
    inline Routing routingInForce() const noexcept;

    static inline void processInLoop (HVXSimpleCombFilter& comb, Section& section) noexcept;

    // For comb B's loop filters where the set-ups give them comb A's settings: they take A's
    // design of the same frame when its inputs are the same.
    static inline void processInLoopLike (HVXSimpleCombFilter& comb, Section& section, const Section& twin) noexcept;

    JUCE_LEAK_DETECTOR (HVXCombFilterBank)
};

inline HVXCombFilterBank::Routing HVXCombFilterBank::routingInForce() const noexcept
{
    const auto inForce = routing.load (std::memory_order_relaxed);

    switch (inForce)
    {
        case Routing::plainCombs:
        case Routing::loopFilters:
        case Routing::doubleLoopFilters:
        case Routing::preFilterLoopFilters:
        case Routing::preAndMiddleFilters:
            return inForce;
    }

    return Routing::plainCombs;
}

inline void HVXCombFilterBank::processInLoop (HVXSimpleCombFilter& comb, Section& section) noexcept
{
    // The loop filter works on what circulates in the loop: the pair the comb has just written.
    section.processSamplePair (comb.lastWrittenLeft(), comb.lastWrittenRight());
}

inline void HVXCombFilterBank::processInLoopLike (HVXSimpleCombFilter& comb, Section& section, const Section& twin) noexcept
{
    section.processSamplePairLike (twin, comb.lastWrittenLeft(), comb.lastWrittenRight());
}

inline void HVXCombFilterBank::processSample (float& left, float& right) noexcept
{
    switch (routingInForce())
    {
        case Routing::loopFilters:
            combA.processSample (left, right);
            processInLoop (combA, sections[loopA]);
            combB.processSample (left, right);
            processInLoopLike (combB, sections[loopB], sections[loopA]);
            break;

        case Routing::doubleLoopFilters:
            combA.processSample (left, right);
            processInLoop (combA, sections[loopA]);
            processInLoop (combA, sections[secondLoopA]);
            combB.processSample (left, right);
            processInLoopLike (combB, sections[loopB], sections[loopA]);
            processInLoopLike (combB, sections[secondLoopB], sections[secondLoopA]);
            break;

        case Routing::preFilterLoopFilters:
            sections[preFilter].processSamplePair (left, right);
            combA.processSample (left, right);
            processInLoop (combA, sections[loopA]);
            combB.processSample (left, right);
            processInLoopLike (combB, sections[loopB], sections[loopA]);
            break;

        case Routing::preAndMiddleFilters:
            sections[preFilter].processSamplePair (left, right);
            combA.processSample (left, right);
            processInLoop (combA, sections[loopA]);
            sections[middleFilter].processSamplePair (left, right);
            combB.processSample (left, right);
            // The band-pass set-up gives the two loop filters different Qs: no design to share.
            processInLoop (combB, sections[loopB]);
            break;

        case Routing::plainCombs:
            combA.processSample (left, right);
            combB.processSample (left, right);
            break;
    }

    const float gain = outputGain.load (std::memory_order_relaxed);
    left *= gain;
    right *= gain;

    if (dcBlockEnabled.load (std::memory_order_relaxed))
        sections[dcBlocker].processSamplePair (left, right);
}
