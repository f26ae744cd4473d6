#pragma once

#include "dsp/HVXDSPBase.h"
#include "dsp/HVXFilterConstants.h"
#include "dsp/HVXMultiFilter.h"
#include "dsp/HVXSimpleCombFilter.h"
#include "foundation/HVXFilterMode.h"

#include <array>
#include <atomic>
#include <complex>
#include <cstdint>
#include <type_traits>
#include <utility>

// The engine of the thirteen Comb filter types: two stereo combs in series, up to six voicing
// sections before them, inside their loops or between them, an optional 5 Hz DC blocker on the
// output and an output gain. Its owner sets it up once per sub-block: setCombType (which clears
// the bank when the type changes), setCombFrequencies with the spread cutoff, then the one set-up
// of the type's layout; every field the set-ups write is the bank's own.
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

    // How the sections are wired per frame (the paths table below); a value outside the list
    // (only a cast from an integer makes one) runs as plainCombs.
    enum class Routing : int32_t
    {
        plainCombs = 0,           // A, B
        loopFilters = 1,          // A with loopA inside, B with loopB inside
        doubleLoopFilters = 2,    // A with loopA and secondLoopA inside, B with loopB and secondLoopB
        preFilterLoopFilters = 3, // preFilter on the input, then as loopFilters
        preAndMiddleFilters = 4   // preFilter, A with loopA, middleFilter, B with loopB
    };
    static constexpr size_t numRoutings = 5;

    // The path of a routing: the section before each comb (the pre-filter before comb A, the
    // middle filter before comb B), how many loop filters each comb has, and whether comb B's
    // loop filters carry comb A's settings, so that they may take A's designs of the same frame.
    struct Path
    {
        std::array<bool, 2> sectionBefore;
        int loopFilters;
        bool twinLoops;
    };

    // clang-format off
    static constexpr std::array<Path, numRoutings> paths { {
        { { false, false }, 0, false }, // plainCombs
        { { false, false }, 1, true },  // loopFilters
        { { false, false }, 2, true },  // doubleLoopFilters
        { { true, false }, 1, true },   // preFilterLoopFilters
        { { true, true }, 1, false },   // preAndMiddleFilters: the band-pass set-up gives the loops different Qs
    } };
    // clang-format on

    // The sections around each comb, comb A first: the one on the signal before it, its loop
    // filter and its second loop filter.
    struct CombSections
    {
        SectionIndex before, loop, secondLoop;
    };
    static constexpr std::array<CombSections, 2> combSections { { { preFilter, loopA, secondLoopA },
                                                                  { middleFilter, loopB, secondLoopB } } };

    HVXCombFilterBank() = default;
    ~HVXCombFilterBank() override = default;

    void prepare (float newSampleRate, float newBlockSize) override;

    // Clears both delay lines and the states of all seven sections; positions, ramps and
    // parameters stay as they are.
    void reset() noexcept;

    // The comb type is the mode's place among the Comb types (HVXFilterModes::indexOnEngine); it
    // picks the level compensation of the set-ups. A change of type clears the bank (reset).
    void setCombType (int32_t newCombType) noexcept;

    // The comb frequencies, the cutoff spread apart; they are also the frequencies in force until a
    // set-up derives the ones the combs run at.
    void setCombFrequencies (float left, float right) noexcept;

    // The set-ups of the layouts without voicing sections: both combs at the comb frequencies
    // ("Comb +") or at twice them with negative feedback ("Comb -"), both with the DC blocker; a
    // feed-forward comb A before the feedback comb B at half level ("Flange +", with the DC
    // blocker), or at twice the frequencies with both signs turned ("Flange -", without).
    void configureCombs (float feedback);
    void configureDoubledCombs (float feedback);
    void configureFlanges (float feedback);
    void configureDoubledFlanges (float feedback);

    // The voicing set-ups. They scale the frequencies in force in place by 6 to the power -shift (the
    // high- and band-pass ones double them as well): called again without new comb frequencies, a
    // voicing scales its own result once more. They derive the combs' feedback and level compensation from
    // the comb type and feedback, and set the routing and its sections.
    void configureLowpassVoicing (float cutoff, float feedback, float shift, float spread, bool flange);
    void configureHighpassVoicing (float cutoff, float feedback, float shift, float spread, bool flange);
    void configureBandpassVoicing (float cutoff, float feedback, float shift, float spread, bool flange);

    // Comb A and B both band-limited by a low-pass and a high-pass in their loops; `position`
    // moves the pass band around the cutoff.
    void configureBandlimitedVoicing (float cutoff, float feedback, float position, float spread, bool flange);

    // "LP Aura": the flange at half level at the comb frequencies times 6 to the power -shift,
    // one-pole low-passes before it and in comb A's loop, a one-pole high-pass in comb B's, and a
    // resonance peak of `peakQ` and `peakGainDb` between the combs.
    void configureAuraVoicing (float cutoff, float feedback, float shift, float spread, float peakQ, float peakGainDb);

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

    // Compensation level, in dB, of the set-ups for a comb type and a feedback amount.
    static float compensationLevelDb (int32_t combType, float feedback) noexcept;

    // The factor 6 to the power -shift, exactly as the set-ups compute it (1 when shift is 0).
    static float shiftFactor (float shift) noexcept;

    // The low-pass and high-pass frequencies of configureBandlimitedVoicing.
    static std::pair<float, float> bandLimits (float cutoff, float position) noexcept;

    // The state of the last set-up, for the response display, the benchmarks and the tests.
    Routing getRouting() const noexcept { return routing.load (std::memory_order_relaxed); }
    bool isDcBlockEnabled() const noexcept { return dcBlockEnabled.load (std::memory_order_relaxed); }
    float getFeedback() const noexcept { return feedback.load (std::memory_order_relaxed); }
    float getOutputGain() const noexcept { return outputGain.load (std::memory_order_relaxed); }
    float getFrequencyLeft() const noexcept { return frequencyLeft.load (std::memory_order_relaxed); }
    float getFrequencyRight() const noexcept { return frequencyRight.load (std::memory_order_relaxed); }
    int32_t getCombType() const noexcept { return combType.load (std::memory_order_relaxed); }
    const HVXSimpleCombFilter& getCombA() const noexcept { return combA; }
    const HVXSimpleCombFilter& getCombB() const noexcept { return combB; }
    const std::array<Section, numSections>& getSections() const noexcept { return sections; }

    // Their count stands for no comb type yet.
    static constexpr int32_t numCombTypes = HVXFilterModes::numModesOn (HVXFilterEngine::Comb);

private:
    friend struct HVXCombFilterBankTestAccess;

    struct Voicing;

    static constexpr int runLength = Section::DesignRun::maxLength;

    std::atomic<Routing> routing { Routing::plainCombs };
    HVXSimpleCombFilter combA;
    HVXSimpleCombFilter combB;
    std::array<Section, numSections> sections;
    std::atomic<bool> dcBlockEnabled { false };
    // Comb B's feedback coefficient of the last set-up.
    std::atomic<float> feedback { 0.0f };
    std::atomic<float> outputGain { 1.0f };
    // The frequencies the combs run at, as the last set-up derived them from the comb frequencies.
    std::atomic<float> frequencyLeft { HVXFilterConstants::defaultCutoff };
    std::atomic<float> frequencyRight { HVXFilterConstants::defaultCutoff };
    std::atomic<int32_t> combType { numCombTypes };

    // The comb frequencies as the owner wrote them; only the set-ups read them.
    float combFrequencyLeft = HVXFilterConstants::defaultCutoff;
    float combFrequencyRight = HVXFilterConstants::defaultCutoff;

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

    template <Routing routingOfRun>
    void designRuns (RunsInUse& inUse, bool dcBlock, int numFrames) noexcept;

    template <Routing routingOfRun>
    void runPath (const RunsInUse& inUse, float* left, float* right, int numFrames) noexcept;

    // A section over the frames of the run in place, from its run.
    void runSection (const RunsInUse& inUse, SectionIndex index, float* left, float* right, int numFrames) noexcept;

    // A comb over the frames of the run in place, with the given sections in its loop in that order.
    template <typename... LoopFilters>
    void runComb (HVXSimpleCombFilter& comb, const RunsInUse& inUse, float* left, float* right, int numFrames,
                  LoopFilters... loopFilters) noexcept;

    // Comb A (0) or B (1) with the first `numLoopFilters` loop filters of its sections.
    template <size_t combIndex, int numLoopFilters>
    void runCombOf (const RunsInUse& inUse, float* left, float* right, int numFrames) noexcept;

    template <Routing routingOfSample>
    inline void processPath (float& left, float& right) noexcept;

    // Where a set-up takes the frequencies it scales from: the comb frequencies as the owner wrote
    // them, or the frequencies in force (what setCombFrequencies or the last set-up left). The four
    // voicings scale the frequencies in force, so a voicing called again without new comb
    // frequencies scales its own result once more; the other layouts start from the comb frequencies.
    enum class Start
    {
        combFrequencies,
        lastFrequencies
    };

    void applyVoicing (const Voicing& voicing, Start start, float cutoff, float feedbackAmount, float shift, float spread,
                       bool flange);
    void setCombs (float polarity, float feedbackAmount, bool flange);

    // The routing the bank runs and evaluates: the one in force, or plainCombs for a value outside
    // the list.
    inline Routing routingInForce() const noexcept;

    static constexpr const Path& pathOf (Routing routingInForce) noexcept { return paths[(size_t) routingInForce]; }

    // Calls visit with the routing as a compile-time constant, so each path is its own straight code.
    template <typename Visit>
    static inline void withRouting (Routing routingInForce, Visit&& visit) noexcept;

    static inline void processInLoop (HVXSimpleCombFilter& comb, Section& section) noexcept;

    // For comb B's loop filters where the set-ups give them comb A's settings: they take A's
    // design of the same frame when its inputs are the same.
    static inline void processInLoopLike (HVXSimpleCombFilter& comb, Section& section, const Section& twin) noexcept;

    JUCE_LEAK_DETECTOR (HVXCombFilterBank)
};

// The paths table is read by routing value, row for row as the enum lists the routings.
static_assert ((size_t) HVXCombFilterBank::Routing::preAndMiddleFilters + 1 == HVXCombFilterBank::numRoutings);
static_assert (HVXCombFilterBank::paths[(size_t) HVXCombFilterBank::Routing::plainCombs].loopFilters == 0);
static_assert (HVXCombFilterBank::paths[(size_t) HVXCombFilterBank::Routing::loopFilters].loopFilters == 1);
static_assert (HVXCombFilterBank::paths[(size_t) HVXCombFilterBank::Routing::doubleLoopFilters].loopFilters == 2);
static_assert (HVXCombFilterBank::paths[(size_t) HVXCombFilterBank::Routing::preFilterLoopFilters].sectionBefore[0]);
static_assert (HVXCombFilterBank::paths[(size_t) HVXCombFilterBank::Routing::preAndMiddleFilters].sectionBefore[1]);

inline HVXCombFilterBank::Routing HVXCombFilterBank::routingInForce() const noexcept
{
    const auto inForce = routing.load (std::memory_order_relaxed);
    const auto value = static_cast<int32_t> (inForce);
    return value >= 0 && value < (int32_t) numRoutings ? inForce : Routing::plainCombs;
}

template <typename Visit>
inline void HVXCombFilterBank::withRouting (Routing routingInForce, Visit&& visit) noexcept
{
    using R = Routing;

    switch (routingInForce)
    {
        case R::plainCombs: visit (std::integral_constant<R, R::plainCombs> {}); return;
        case R::loopFilters: visit (std::integral_constant<R, R::loopFilters> {}); return;
        case R::doubleLoopFilters: visit (std::integral_constant<R, R::doubleLoopFilters> {}); return;
        case R::preFilterLoopFilters: visit (std::integral_constant<R, R::preFilterLoopFilters> {}); return;
        case R::preAndMiddleFilters: visit (std::integral_constant<R, R::preAndMiddleFilters> {}); return;
    }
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

template <HVXCombFilterBank::Routing routingOfSample>
inline void HVXCombFilterBank::processPath (float& left, float& right) noexcept
{
    constexpr auto path = pathOf (routingOfSample);
    constexpr auto& a = combSections[0];
    constexpr auto& b = combSections[1];

    if constexpr (path.sectionBefore[0])
        sections[a.before].processSamplePair (left, right);

    combA.processSample (left, right);

    if constexpr (path.loopFilters >= 1)
        processInLoop (combA, sections[a.loop]);

    if constexpr (path.loopFilters >= 2)
        processInLoop (combA, sections[a.secondLoop]);

    if constexpr (path.sectionBefore[1])
        sections[b.before].processSamplePair (left, right);

    combB.processSample (left, right);

    if constexpr (path.loopFilters >= 1 && path.twinLoops)
        processInLoopLike (combB, sections[b.loop], sections[a.loop]);
    else if constexpr (path.loopFilters >= 1)
        processInLoop (combB, sections[b.loop]);

    if constexpr (path.loopFilters >= 2 && path.twinLoops)
        processInLoopLike (combB, sections[b.secondLoop], sections[a.secondLoop]);
    else if constexpr (path.loopFilters >= 2)
        processInLoop (combB, sections[b.secondLoop]);
}

inline void HVXCombFilterBank::processSample (float& left, float& right) noexcept
{
    withRouting (routingInForce(), [&] (auto routingOfSample) { processPath<decltype (routingOfSample)::value> (left, right); });

    const float gain = outputGain.load (std::memory_order_relaxed);
    left *= gain;
    right *= gain;

    if (dcBlockEnabled.load (std::memory_order_relaxed))
        sections[dcBlocker].processSamplePair (left, right);
}
