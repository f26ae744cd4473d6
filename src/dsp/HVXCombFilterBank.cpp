#include "dsp/HVXCombFilterBank.h"

#include "dsp/HVXCopyRelaxed.h"
#include "dsp/HVXFilterConstants.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace
{
using HVXFilterConstants::butterworthQ;

// log2 (6): 6 to the power x is computed as 2 to the power (x times this).
constexpr float log2OfSix = 2.5849626f;

// The DC blocker's corner, below anything audible.
constexpr float dcBlockerFrequency = 5.0f;

// The level compensation of the Comb types, in dB: the plain combs take combCompensationDb; the
// flanges lose flangeCompensationDb (gain as much when their feedback is negative), the filtered
// combs lose it.
constexpr float combCompensationDb = -15.0f;
constexpr float flangeCompensationDb = 6.0f;

// Combs without a flange keep their feedback a little below the set-up's feedback.
constexpr float combFeedbackScale = 0.98f;

// The flange layouts without voicing sections play at half level.
constexpr float flangeOutputLevel = 0.5f;

// The level compensation each comb type takes, in the order of the Comb types.
enum class Compensation
{
    None,
    Comb,
    Flange,
    FilteredComb
};

// clang-format off
constexpr Compensation compensations[] = {
    Compensation::Comb,         // Comb +
    Compensation::Comb,         // Comb -
    Compensation::Flange,       // Flange +
    Compensation::Flange,       // Flange -
    Compensation::Comb,         // Comb Shift
    Compensation::Flange,       // Flange Shift
    Compensation::FilteredComb, // LP Comb
    Compensation::None,         // LP Flange
    Compensation::None,         // LP Aura
    Compensation::FilteredComb, // HP Comb
    Compensation::None,         // HP Flange
    Compensation::FilteredComb, // BP Comb
    Compensation::None,         // BP Flange
};
// clang-format on
static_assert (std::size (compensations) == HVXCombFilterBank::numCombTypes);

// The band-limited voicing's position axis: logarithmic from 20 Hz (0) to 20 kHz (1), a ratio of
// 1000, three decades.
constexpr float positionAxisLowest = 20.0f;
constexpr float positionAxisHighest = 20000.0f;
constexpr float positionAxisSpan = 19980.0f;
constexpr float positionAxisRatio = 1000.0f;
constexpr float positionAxisRatioLessOne = 999.0f;
constexpr float positionAxisDecades = 3.0f;
static_assert (positionAxisHighest - positionAxisLowest == positionAxisSpan);
static_assert (positionAxisRatio - 1.0f == positionAxisRatioLessOne);

// The band limits on that axis: at the centre position the low-pass rests at restingLowPass
// (about 8.4 kHz) and the high-pass an eighth of the axis (3/8 of a decade) below the cutoff.
// Towards position 1 the low-pass opens to 20 kHz and the high-pass rises to the cutoff (to
// restingLowPass at least); towards position 0 the low-pass closes to an eighth above the cutoff
// and the high-pass falls to a quarter below it.
constexpr float axisEighth = 0.125f;
constexpr float axisQuarter = 0.25f;
constexpr float restingLowPass = 0.875f;
// Spelled as the formula was tuned (x - 0.75), which rounds differently from x + eighth - resting.
constexpr float closedLowPassBelowResting = 0.75f;
static_assert (restingLowPass - axisEighth == closedLowPassBelowResting);

// The Qs of the voicing sections. butterworthQ, 1 / sqrt (2), is the flat second-order section.
// The band-pass voicing's pre- and middle filter take the two pole Qs of a fourth-order
// Butterworth filter, fourthOrderLowQ = 1 / (2 cos (pi / 8)) and fourthOrderHighQ =
// 1 / (2 sin (pi / 8)); the loop filters of the high- and band-pass voicings take half of each,
// wider bands in the loops than on the signal path.
using HVXFilterConstants::fourthOrderHighQ;
using HVXFilterConstants::fourthOrderLowQ;

constexpr float halfFourthOrderLowQ = 0.27059805f;
constexpr float halfFourthOrderHighQ = 0.65328151f;
static_assert (halfFourthOrderLowQ == 0.5f * fourthOrderLowQ);
static_assert (halfFourthOrderHighQ == 0.5f * fourthOrderHighQ);

struct SectionSetting
{
    size_t index;
    HVXIIRFilter::ResponseType type;
    float q;
};
} // namespace

// One row of the voicing table: how the set-up treats the frequencies, which sign the combs'
// feedback takes, the routing, output level and DC blocker, and which sections it sets up (at the
// cutoff, with the spread, ramped).
struct HVXCombFilterBank::Voicing
{
    bool doubleFrequencies;
    float polarity;
    Routing routing;
    float outputGain;
    bool dcBlock;
    std::array<SectionSetting, 4> sections;
    size_t numSections;
};

void HVXCombFilterBank::prepare (float newSampleRate, float newBlockSize)
{
    HVXDSPBase<0>::prepare (newSampleRate, newBlockSize);

    combA.prepare (newSampleRate, newBlockSize);
    combB.prepare (newSampleRate, newBlockSize);

    for (auto& section : sections)
        section.prepare (newSampleRate, newBlockSize);

    sections[dcBlocker].setParameters (HVXIIRFilter::ResponseType::HighPass1, dcBlockerFrequency, butterworthQ, 0.0f, 0.0f, true);
}

void HVXCombFilterBank::reset() noexcept
{
    combA.clearDelayLine();
    combB.clearDelayLine();

    for (auto& section : sections)
        section.resetStates();
}

float HVXCombFilterBank::compensationLevelDb (int32_t type, float feedbackAmount) noexcept
{
    // A bank that has no comb type yet compensates nothing.
    if (type < 0 || type >= numCombTypes)
        return 0.0f;

    switch (compensations[type])
    {
        case Compensation::None: return 0.0f;
        case Compensation::Comb: return combCompensationDb;
        case Compensation::Flange: return feedbackAmount < 0.0f ? flangeCompensationDb : -flangeCompensationDb;
        case Compensation::FilteredComb: return -flangeCompensationDb;
    }

    return 0.0f;
}

float HVXCombFilterBank::shiftFactor (float shift) noexcept
{
    if (shift == 0.0f)
        return 1.0f;

    const float factor = std::exp2 (std::abs (shift) * log2OfSix);
    return shift > 0.0f ? 1.0f / factor : factor;
}

std::pair<float, float> HVXCombFilterBank::bandLimits (float cutoff, float position) noexcept
{
    // Positions live on a logarithmic axis from 20 Hz (0) to 20 kHz (1).
    const float u = 2.0f * position - 1.0f;
    const float n = cutoff < positionAxisLowest
                        ? 0.0f
                        : (juce::jmin (cutoff, positionAxisHighest) - positionAxisLowest) / positionAxisSpan;
    const float x = std::log10 (positionAxisRatioLessOne * n + 1.0f) / positionAxisDecades;
    const float lo = x - axisEighth;

    const float lowPassPosition = u >= 0.0f ? restingLowPass + axisEighth * u
                                            : restingLowPass + (x - closedLowPassBelowResting) * std::abs (u);
    const float top = u >= 0.0f ? juce::jmax (restingLowPass, x) : x - axisQuarter;
    const float highPassPosition = lo + (top - lo) * std::abs (u);

    const auto toHz = [] (float p) {
        p = juce::jlimit (0.0f, 1.0f, p);
        return (std::pow (positionAxisRatio, p) - 1.0f) / positionAxisRatioLessOne * positionAxisSpan + positionAxisLowest;
    };

    return { toHz (lowPassPosition), toHz (highPassPosition) };
}

void HVXCombFilterBank::setCombs (float polarity, float feedbackAmount, bool flange)
{
    const float level = compensationLevelDb (combType.load (std::memory_order_relaxed), feedbackAmount);
    const float left = frequencyLeft.load (std::memory_order_relaxed);
    const float right = frequencyRight.load (std::memory_order_relaxed);
    const float combFeedback = flange ? polarity * feedbackAmount : polarity * combFeedbackScale * feedbackAmount;
    feedback.store (combFeedback, std::memory_order_relaxed);

    if (flange)
        combA.setParameters (left, right, polarity * 1.0f, 0.0f, true);
    else
        combA.setParameters (left, right, combFeedback, level, false);

    combB.setParameters (left, right, combFeedback, level, false);
}

void HVXCombFilterBank::setCombType (int32_t newCombType) noexcept
{
    if (newCombType == combType.load (std::memory_order_relaxed))
        return;

    combType.store (newCombType, std::memory_order_relaxed);
    reset();
}

void HVXCombFilterBank::setCombFrequencies (float left, float right) noexcept
{
    combFrequencyLeft = left;
    combFrequencyRight = right;
    frequencyLeft.store (left, std::memory_order_relaxed);
    frequencyRight.store (right, std::memory_order_relaxed);
}

// Inlined into each set-up, so that its row folds into straight code as the hand-written set-ups were.
forcedinline void HVXCombFilterBank::applyVoicing (const Voicing& voicing, Start start, float cutoff, float feedbackAmount,
                                                   float shift, float spread, bool flange)
{
    const float factor = shiftFactor (shift);
    const bool fromLast = start == Start::lastFrequencies;
    float left = (fromLast ? frequencyLeft.load (std::memory_order_relaxed) : combFrequencyLeft) * factor;
    float right = (fromLast ? frequencyRight.load (std::memory_order_relaxed) : combFrequencyRight) * factor;

    if (voicing.doubleFrequencies)
    {
        // With the negative polarity this puts the peaks at the odd multiples of the frequency.
        left *= 2.0f;
        right *= 2.0f;
    }

    frequencyLeft.store (left, std::memory_order_relaxed);
    frequencyRight.store (right, std::memory_order_relaxed);
    outputGain.store (voicing.outputGain, std::memory_order_relaxed);
    dcBlockEnabled.store (voicing.dcBlock, std::memory_order_relaxed);
    setCombs (voicing.polarity, feedbackAmount, flange);
    routing.store (voicing.routing, std::memory_order_relaxed);

    for (size_t i = 0; i < voicing.numSections; ++i)
    {
        const auto& setting = voicing.sections[i];
        sections[setting.index].setParameters (setting.type, cutoff, setting.q, spread, 0.0f, false);
    }
}

// The layouts without voicing sections: no shift, no cutoff, no spread.
void HVXCombFilterBank::configureCombs (float feedbackAmount)
{
    static constexpr Voicing voicing { false, 1.0f, Routing::plainCombs, 1.0f, true, {}, 0 };
    applyVoicing (voicing, Start::combFrequencies, 0.0f, feedbackAmount, 0.0f, 0.0f, false);
}

void HVXCombFilterBank::configureDoubledCombs (float feedbackAmount)
{
    static constexpr Voicing voicing { true, -1.0f, Routing::plainCombs, 1.0f, true, {}, 0 };
    applyVoicing (voicing, Start::combFrequencies, 0.0f, feedbackAmount, 0.0f, 0.0f, false);
}

void HVXCombFilterBank::configureFlanges (float feedbackAmount)
{
    static constexpr Voicing voicing { false, 1.0f, Routing::plainCombs, flangeOutputLevel, true, {}, 0 };
    applyVoicing (voicing, Start::combFrequencies, 0.0f, feedbackAmount, 0.0f, 0.0f, true);
}

void HVXCombFilterBank::configureDoubledFlanges (float feedbackAmount)
{
    static constexpr Voicing voicing { true, -1.0f, Routing::plainCombs, flangeOutputLevel, false, {}, 0 };
    applyVoicing (voicing, Start::combFrequencies, 0.0f, feedbackAmount, 0.0f, 0.0f, true);
}

void HVXCombFilterBank::configureLowpassVoicing (float cutoff, float feedbackAmount, float shift, float spread, bool flange)
{
    static constexpr Voicing voicing {
        // clang-format off
        false, 1.0f, Routing::preFilterLoopFilters, 1.0f, false,
        { { { loopA, HVXIIRFilter::ResponseType::BandPass0dB, butterworthQ },
            { loopB, HVXIIRFilter::ResponseType::BandPass0dB, butterworthQ },
            { preFilter, HVXIIRFilter::ResponseType::LowPass2, butterworthQ } } },
        3
        // clang-format on
    };

    applyVoicing (voicing, Start::lastFrequencies, cutoff, feedbackAmount, shift, spread, flange);
}

void HVXCombFilterBank::configureHighpassVoicing (float cutoff, float feedbackAmount, float shift, float spread, bool flange)
{
    static constexpr Voicing voicing {
        // clang-format off
        true, -1.0f, Routing::preFilterLoopFilters, 1.0f, false,
        { { { loopA, HVXIIRFilter::ResponseType::BandPass0dB, halfFourthOrderLowQ },
            { loopB, HVXIIRFilter::ResponseType::BandPass0dB, halfFourthOrderHighQ },
            { preFilter, HVXIIRFilter::ResponseType::HighPass2, butterworthQ } } },
        3
        // clang-format on
    };

    applyVoicing (voicing, Start::lastFrequencies, cutoff, feedbackAmount, shift, spread, flange);
}

void HVXCombFilterBank::configureBandpassVoicing (float cutoff, float feedbackAmount, float shift, float spread, bool flange)
{
    static constexpr Voicing voicing {
        // clang-format off
        true, -1.0f, Routing::preAndMiddleFilters, 1.0f, false,
        { { { preFilter, HVXIIRFilter::ResponseType::BandPass0dB, fourthOrderLowQ },
            { middleFilter, HVXIIRFilter::ResponseType::BandPass0dB, fourthOrderHighQ },
            { loopA, HVXIIRFilter::ResponseType::BandPass0dB, halfFourthOrderLowQ },
            { loopB, HVXIIRFilter::ResponseType::BandPass0dB, halfFourthOrderHighQ } } },
        4
        // clang-format on
    };

    applyVoicing (voicing, Start::lastFrequencies, cutoff, feedbackAmount, shift, spread, flange);
}

void HVXCombFilterBank::configureBandlimitedVoicing (float cutoff, float feedbackAmount, float position, float spread, bool flange)
{
    // The combs run at the comb frequencies; the voicing lives in the loops' band limits, so the
    // sections are set at those rather than at the cutoff.
    static constexpr Voicing voicing { false, 1.0f, Routing::doubleLoopFilters, 1.0f, false, {}, 0 };
    applyVoicing (voicing, Start::lastFrequencies, cutoff, feedbackAmount, 0.0f, spread, flange);

    const auto [lowPass, highPass] = bandLimits (cutoff, position);
    sections[loopA].setParameters (HVXIIRFilter::ResponseType::LowPass2, lowPass, butterworthQ, spread, 0.0f, false);
    sections[loopB].setParameters (HVXIIRFilter::ResponseType::LowPass2, lowPass, butterworthQ, spread, 0.0f, false);
    sections[secondLoopA].setParameters (HVXIIRFilter::ResponseType::HighPass2, highPass, butterworthQ, spread, 0.0f, false);
    sections[secondLoopB].setParameters (HVXIIRFilter::ResponseType::HighPass2, highPass, butterworthQ, spread, 0.0f, false);
}

void HVXCombFilterBank::configureAuraVoicing (float cutoff, float feedbackAmount, float shift, float spread, float peakQ,
                                              float peakGainDb)
{
    static constexpr Voicing voicing {
        // clang-format off
        false, 1.0f, Routing::preAndMiddleFilters, flangeOutputLevel, false,
        { { { preFilter, HVXIIRFilter::ResponseType::LowPass1, butterworthQ },
            { loopA, HVXIIRFilter::ResponseType::LowPass1, butterworthQ },
            { loopB, HVXIIRFilter::ResponseType::HighPass1, butterworthQ } } },
        3
        // clang-format on
    };

    applyVoicing (voicing, Start::combFrequencies, cutoff, feedbackAmount, shift, spread, true);
    sections[middleFilter].setParameters (HVXIIRFilter::ResponseType::Peak, cutoff, peakQ, spread, peakGainDb, false);
}

void HVXCombFilterBank::processBlock (float* left, float* right, int numSamples) noexcept
{
    for (int start = 0; start < numSamples; start += runLength)
        processRun (left + start, right + start, juce::jmin (runLength, numSamples - start));
}

void HVXCombFilterBank::processRun (float* left, float* right, int numFrames) noexcept
{
    // The set-up is only changed between blocks, so what processSample reads frame by frame holds
    // for the whole run.
    const bool dcBlock = dcBlockEnabled.load (std::memory_order_relaxed);
    const float gain = outputGain.load (std::memory_order_relaxed);

    RunsInUse inUse {};

    withRouting (routingInForce(), [&] (auto routingOfRun) {
        designRuns<decltype (routingOfRun)::value> (inUse, dcBlock, numFrames);
        runPath<decltype (routingOfRun)::value> (inUse, left, right, numFrames);
    });

    for (int i = 0; i < numFrames; ++i)
    {
        left[i] *= gain;
        right[i] *= gain;
    }

    if (dcBlock)
        runSection (inUse, dcBlocker, left, right, numFrames);

    for (size_t k = 0; k < numSections; ++k)
        if (inUse.used[k])
            sections[k].finishRun (*inUse.runFor[k]);
}

template <HVXCombFilterBank::Routing routingOfRun>
void HVXCombFilterBank::runPath (const RunsInUse& inUse, float* left, float* right, int numFrames) noexcept
{
    // Each stage of the path goes over the whole run before the next: a frame of a later stage
    // depends only on the same frame of the earlier ones, and a comb's loop only on its own line.
    // Every section and comb still takes every frame in order from the same input, so the numbers
    // are those of the frame-by-frame walk.
    constexpr auto path = pathOf (routingOfRun);

    if constexpr (path.sectionBefore[0])
        runSection (inUse, combSections[0].before, left, right, numFrames);

    runCombOf<0, path.loopFilters> (inUse, left, right, numFrames);

    if constexpr (path.sectionBefore[1])
        runSection (inUse, combSections[1].before, left, right, numFrames);

    runCombOf<1, path.loopFilters> (inUse, left, right, numFrames);
}

template <size_t combIndex, int numLoopFilters>
void HVXCombFilterBank::runCombOf (const RunsInUse& inUse, float* left, float* right, int numFrames) noexcept
{
    constexpr auto around = combSections[combIndex];
    auto& comb = combIndex == 0 ? combA : combB;

    if constexpr (numLoopFilters == 0)
        runComb (comb, inUse, left, right, numFrames);
    else if constexpr (numLoopFilters == 1)
        runComb (comb, inUse, left, right, numFrames, around.loop);
    else
        runComb (comb, inUse, left, right, numFrames, around.loop, around.secondLoop);
}

void HVXCombFilterBank::runSection (const RunsInUse& inUse, SectionIndex index, float* left, float* right, int numFrames) noexcept
{
    sections[index].processRunFrames (*inUse.runFor[index], 0, left, right, 1, numFrames);
}

static_assert (HVXSimpleCombFilter::Run::maxLength >= HVXCombFilterBank::Section::DesignRun::maxLength,
               "a comb works out every frame of the sections' runs ahead");

template <typename... LoopFilters>
void HVXCombFilterBank::runComb (HVXSimpleCombFilter& comb, const RunsInUse& inUse, float* left, float* right, int numFrames,
                                 LoopFilters... loopFilters) noexcept
{
    HVXSimpleCombFilter::Run run;
    comb.prepareRun (run, numFrames);

    // The loop filters work on what circulates in the loop: the pair the comb leaves at its write
    // position, filtered before it is stored.
    std::array<Section::RunCursor, sizeof...(LoopFilters)> cursors { Section::RunCursor (sections[loopFilters],
                                                                                         *inUse.runFor[loopFilters])... };

    for (int i = 0; i < numFrames; ++i)
    {
        float toLineLeft, toLineRight;
        comb.runFrame (run, i, left[i], right[i], toLineLeft, toLineRight);

        for (auto& cursor : cursors)
            cursor.filter (i, toLineLeft, toLineRight);

        comb.storeAndAdvance (toLineLeft, toLineRight);
    }

    for (auto& cursor : cursors)
        cursor.finish();

    comb.finishRun (run);
}

template <HVXCombFilterBank::Routing routingOfRun>
void HVXCombFilterBank::designRuns (RunsInUse& inUse, bool dcBlock, int numFrames) noexcept
{
    const auto designAhead = [&] (SectionIndex index) {
        sections[index].designAhead (runs[index], numFrames);
        inUse.runFor[index] = &runs[index];
        inUse.used[index] = true;
    };

    // Comb B's loop filters take comb A's runs where they step alike, as processInLoopLike does.
    const auto designAheadLike = [&] (SectionIndex index, SectionIndex twin) {
        inUse.runFor[index] = &sections[index].designAheadLike (runs[index], sections[twin], *inUse.runFor[twin], numFrames);
        inUse.used[index] = true;
    };

    constexpr auto path = pathOf (routingOfRun);
    constexpr auto a = combSections[0];
    constexpr auto b = combSections[1];

    if constexpr (path.sectionBefore[0])
        designAhead (a.before);

    if constexpr (path.loopFilters >= 1)
        designAhead (a.loop);

    if constexpr (path.loopFilters >= 2)
        designAhead (a.secondLoop);

    if constexpr (path.sectionBefore[1])
        designAhead (b.before);

    if constexpr (path.loopFilters >= 1 && path.twinLoops)
        designAheadLike (b.loop, a.loop);
    else if constexpr (path.loopFilters >= 1)
        designAhead (b.loop);

    if constexpr (path.loopFilters >= 2 && path.twinLoops)
        designAheadLike (b.secondLoop, a.secondLoop);
    else if constexpr (path.loopFilters >= 2)
        designAhead (b.secondLoop);

    if (dcBlock)
        designAhead (dcBlocker);
}

namespace
{
// Complex division scaled by the larger of the divisor's parts, so that neither part overflows
// or underflows on the way. A divisor with a non-finite part gives NaN; a divisor of 0 gives a
// non-finite result.
std::complex<float> divide (std::complex<float> a, std::complex<float> b) noexcept
{
    const float br = b.real();
    const float bi = b.imag();

    if (! (std::isfinite (br) && std::isfinite (bi)))
        return { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN() };

    if (std::abs (br) >= std::abs (bi))
    {
        const float ratio = bi / br;
        const float denominator = br + bi * ratio;
        return { (a.real() + a.imag() * ratio) / denominator, (a.imag() - a.real() * ratio) / denominator };
    }

    const float ratio = br / bi;
    const float denominator = bi + br * ratio;
    return { (a.real() * ratio + a.imag()) / denominator, (a.imag() * ratio - a.real()) / denominator };
}

std::complex<float> multiply (std::complex<float> a, std::complex<float> b) noexcept
{
    return { a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real() };
}
} // namespace

void HVXCombFilterBank::getResponse (float frequency, std::complex<float>& left, std::complex<float>& right) const
{
    left = right = { 1.0f, 0.0f };

    const auto& path = pathOf (routingInForce());

    // The delays the combs really use: their frequencies are clamped like the combs clamp them.
    const auto delayFor = [this] (float f) {
        if (! (f >= HVXSimpleCombFilter::lowestFrequency))
            f = HVXSimpleCombFilter::lowestFrequency;

        return sampleRate / juce::jmin (f, halfSampleRate);
    };

    const float w = HVXFilterConstants::twoPi * frequency / sampleRate;
    const float delayL = delayFor (frequencyLeft.load (std::memory_order_relaxed));
    const float delayR = delayFor (frequencyRight.load (std::memory_order_relaxed));
    const auto zLeft = std::polar (1.0f, -w * delayL);
    const auto zRight = delayL == delayR ? zLeft : std::polar (1.0f, -w * delayR);

    std::complex<float> sectionLeft[numSections], sectionRight[numSections];
    std::array<bool, numSections> evaluated {};

    const auto response = [&] (size_t index, bool leftChannel) {
        if (! evaluated[index])
        {
            sections[index].getComplexResponse (frequency, sectionLeft[index], sectionRight[index]);
            evaluated[index] = true;
        }

        return leftChannel ? sectionLeft[index] : sectionRight[index];
    };

    const HVXSimpleCombFilter* combs[] = { &combA, &combB };

    for (size_t k = 0; k < 2; ++k)
    {
        const auto& comb = *combs[k];
        const float c = comb.getCurrentFeedback();
        const float g = comb.getCurrentGain();
        const auto& around = combSections[k];

        for (bool leftChannel : { true, false })
        {
            const std::complex<float> p = path.sectionBefore[k] ? response (around.before, leftChannel) : std::complex<float> { 1.0f, 0.0f };
            std::complex<float> f { 1.0f, 0.0f };

            if (path.loopFilters >= 1)
            {
                f = response (around.loop, leftChannel);

                if (path.loopFilters >= 2)
                    f = multiply (f, response (around.secondLoop, leftChannel));
            }

            const auto t = multiply (c * f, leftChannel ? zLeft : zRight);
            const auto gp = g * p;
            const auto combResponse = comb.feedforward.load (std::memory_order_relaxed) ? multiply (gp, std::complex<float> { 1.0f, 0.0f } + t)
                                                                                        : divide (gp, std::complex<float> { 1.0f, 0.0f } - t);

            auto& out = leftChannel ? left : right;
            out = multiply (out, combResponse);
        }
    }

    if (dcBlockEnabled.load (std::memory_order_relaxed))
    {
        left = multiply (left, response (dcBlocker, true));
        right = multiply (right, response (dcBlocker, false));
    }

    const float gain = outputGain.load (std::memory_order_relaxed);
    left *= gain;
    right *= gain;
}

void HVXCombFilterBank::copyFrom (const HVXCombFilterBank& source)
{
    if (&source == this)
        return;

    // The rate is fixed once the source is prepared; preparing here sizes the combs' delay lines
    // on the message thread when it differs.
    if (! isPrepared() || sampleRate != source.sampleRate)
        prepare (source.sampleRate, source.blockSize);

    combA.copyFrom (source.combA);
    combB.copyFrom (source.combB);

    for (size_t i = 0; i < numSections; ++i)
        sections[i].copyFrom (source.sections[i]);

    const auto copy = [] (auto& destination, const auto& from) { hvx::copyRelaxed (destination, from); };

    copy (routing, source.routing);
    copy (dcBlockEnabled, source.dcBlockEnabled);
    copy (feedback, source.feedback);
    copy (outputGain, source.outputGain);
    copy (frequencyLeft, source.frequencyLeft);
    copy (frequencyRight, source.frequencyRight);
    copy (combType, source.combType);

    // The comb frequencies as written stay behind: only a set-up reads them, and a display copy
    // is never set up.
}
