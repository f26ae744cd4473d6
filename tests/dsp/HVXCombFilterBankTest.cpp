/*
 * Checks the comb bank from the outside: the state its set-ups leave behind, the response it
 * computes for the display and the audio it really produces. The recurring path is to make a bank,
 * set its comb type and frequencies, call a configure method, and settle it with silence so that
 * the ramps land before values are read. Where audio is measured, an impulse goes through the bank
 * and its Fourier transform is held against getResponse. The voicing set-ups scale the stored
 * frequencies, so the tests write those again before a new set-up.
 */
#include "dsp/HVXCombFilterBank.h"
#include "support/HVXCombFilterBankTestAccess.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Routing = HVXCombFilterBank::Routing;
using BankAccess = HVXCombFilterBankTestAccess;

// With this rate 441 Hz is a delay of exactly 100 samples, and 315 Hz one of 140.
constexpr float sampleRate = 44100.0f;
// One over the square root of two, the magnitude of a first-order filter at its corner frequency.
constexpr float q0 = 0.70710677f;

// Ramps advance only when frames run, so this must come between a smoothed set-up and any look at
// current values. The input is silence, which adds nothing to the delay lines.
void settle (HVXCombFilterBank& bank, int frames = 2000)
{
    for (int i = 0; i < frames; ++i)
    {
        float l = 0.0f, r = 0.0f;
        bank.processSample (l, r);
    }
}

struct StereoResponse
{
    std::vector<float> left, right;
};

// Sends one pulse into both channels at frame 0. Whatever the bank still holds in its delay lines
// would be added to the result, so callers that need a clean response reset it first.
StereoResponse impulseResponse (HVXCombFilterBank& bank, int length)
{
    StereoResponse out { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };

    for (int i = 0; i < length; ++i)
    {
        float l = i == 0 ? 1.0f : 0.0f;
        float r = l;
        bank.processSample (l, r);
        out.left[(size_t) i] = l;
        out.right[(size_t) i] = r;
    }

    return out;
}

// The discrete-time Fourier transform of a measured impulse response at one frequency.
std::complex<double> transformAt (const std::vector<float>& h, double frequency)
{
    // The angle the phasor turns per sample; it is negative, as in the forward transform.
    const double w = -2.0 * juce::MathConstants<double>::pi * frequency / sampleRate;
    const std::complex<double> step = std::polar (1.0, w);
    std::complex<double> phasor { 1.0, 0.0 }, sum { 0.0, 0.0 };

    for (size_t n = 0; n < h.size(); ++n)
    {
        sum += (double) h[n] * phasor;
        phasor *= step;

        // After sample 1023, 2047 and so on, the phasor for the next sample is computed directly
        // from its index, so rounding from the repeated multiplication lasts for 1024 samples at
        // most.
        if (n % 1024 == 1023)
            phasor = std::polar (1.0, w * (double) (n + 1)); // keep the recurrence from drifting
    }

    return sum;
}

std::unique_ptr<HVXCombFilterBank> makeBank()
{
    auto bank = std::make_unique<HVXCombFilterBank>();
    bank->prepare (sampleRate, 512.0f);
    return bank;
}

// A bank as its owner readies it for a layout's set-up: the comb type, then the comb frequencies,
// which give delays of 100 samples left and 140 right.
std::unique_ptr<HVXCombFilterBank> makeBankOfType (int combType)
{
    auto bank = makeBank();
    bank->setCombType (combType);
    bank->setCombFrequencies (441.0f, 315.0f);
    return bank;
}
} // namespace

TEST (HVXCombFilterBank, ConstructionAndPrepareDefaults)
{
    // The first group of checks runs before prepare, so these are the values the constructor
    // gives.
    HVXCombFilterBank bank;
    EXPECT_EQ (BankAccess::routing (bank).load(), Routing::plainCombs);
    EXPECT_EQ (BankAccess::combType (bank), 13);
    EXPECT_FALSE (BankAccess::dcBlockEnabled (bank));
    EXPECT_EQ (BankAccess::outputGain (bank), 1.0f);
    EXPECT_EQ (BankAccess::frequencyLeft (bank), 650.0f);
    EXPECT_EQ (BankAccess::frequencyRight (bank), 650.0f);

    bank.prepare (sampleRate, 512.0f);
    // The length is rate / lowestFrequency * 1.125, cut to 6072, plus one.
    EXPECT_EQ (BankAccess::combA (bank).delayLength, 6073);
    EXPECT_EQ (BankAccess::combB (bank).delayLength, 6073);

    // The DC blocker is a 5 Hz one-pole high-pass, designed at its first sample without a ramp.
    BankAccess::dcBlockEnabled (bank) = true;
    float left = 0.0f, right = 0.0f;
    // One sample is enough and also needed, because the section computes its coefficients when it
    // first runs.
    bank.processSample (left, right);
    EXPECT_FALSE (BankAccess::sections (bank)[HVXCombFilterBank::dcBlocker].getValues()[0].isSmoothing());

    std::complex<float> l, r;
    BankAccess::sections (bank)[HVXCombFilterBank::dcBlocker].getComplexResponse (5.0f, l, r);
    EXPECT_NEAR (std::abs (l), q0, 1.0e-3f);
    BankAccess::sections (bank)[HVXCombFilterBank::dcBlocker].getComplexResponse (1000.0f, l, r);
    // A one-pole high-pass with its corner at 5 Hz has a gain of about 1 / sqrt (1 + 0.005 *
    // 0.005) = 0.99999 at 1000 Hz, well inside the tolerance.
    EXPECT_NEAR (std::abs (r), 1.0f, 1.0e-4f);
}

// Types 2, 3 and 5 take the sign of their level from the feedback, and a feedback of 0 counts as
// not negative, as the row for type 3 shows. The levels are plain constants, so they are compared
// exactly.
TEST (HVXCombFilterBank, CompensationLevelsByCombType)
{
    const struct
    {
        int type;
        float feedback, level;
    } cases[] = {
        { 0, 0.5f, -15.0f },
        { 1, -0.5f, -15.0f },
        { 4, 0.5f, -15.0f },
        { 2, -0.4f, 6.0f },
        { 2, 0.4f, -6.0f },
        { 3, 0.0f, -6.0f },
        { 5, -0.1f, 6.0f },
        { 6, 0.5f, -6.0f },
        { 9, -0.5f, -6.0f },
        { 11, 0.5f, -6.0f },
        { 7, 0.5f, 0.0f },
        { 8, 0.5f, 0.0f },
        { 10, 0.5f, 0.0f },
        { 12, 0.5f, 0.0f },
        { 13, 0.5f, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (HVXCombFilterBank::compensationLevelDb (c.type, c.feedback), c.level) << c.type;
}

TEST (HVXCombFilterBank, VoicingSetUpsScaleTheFrequenciesInPlace)
{
    auto bankOwner = makeBank();
    auto& bank = *bankOwner;
    BankAccess::combType (bank) = 9;
    bank.setCombFrequencies (100.0f, 100.0f);
    bank.configureHighpassVoicing (1000.0f, 0.5f, 0.0f, 0.0f, false);
    // The high-pass set-up doubles the frequencies even at shift 0: 100 Hz becomes 200 Hz.
    EXPECT_EQ (BankAccess::frequencyLeft (bank), 200.0f);
    EXPECT_EQ (BankAccess::frequencyRight (bank), 200.0f);

    // Without a rewrite by the caller the scaling compounds.
    bank.configureHighpassVoicing (1000.0f, 0.5f, 0.0f, 0.0f, false);
    // The second call started from the 200 Hz that the first one had stored.
    EXPECT_EQ (BankAccess::frequencyLeft (bank), 400.0f);

    // Shift 1 divides by six, shift -1 multiplies by six.
    bank.setCombFrequencies (600.0f, 1200.0f);
    // The low-pass set-up does not double, so 600 / 6 gives 100 and 1200 / 6 gives 200.
    bank.configureLowpassVoicing (1000.0f, 0.5f, 1.0f, 0.0f, false);
    EXPECT_NEAR (BankAccess::frequencyLeft (bank), 100.0f, 1.0e-3f);
    EXPECT_NEAR (BankAccess::frequencyRight (bank), 200.0f, 1.0e-3f);

    bank.setCombFrequencies (100.0f, 100.0f);
    bank.configureBandpassVoicing (1000.0f, 0.5f, -1.0f, 0.0f, false);
    // The band-pass set-up both shifts and doubles: 100 * 6 * 2 = 1200.
    EXPECT_NEAR (BankAccess::frequencyLeft (bank), 1200.0f, 1.0e-2f);

    bank.setCombFrequencies (100.0f, 100.0f);
    bank.configureBandlimitedVoicing (1000.0f, 0.5f, 1.0f, 0.0f, false);
    // Here the third argument places the band limits and leaves the comb frequencies alone.
    EXPECT_EQ (BankAccess::frequencyLeft (bank), 100.0f);
}

// The layouts without voicing sections start from the comb frequencies as the owner wrote them:
// called again, a set-up leaves the bank as it was, where a voicing scales its own result once more
// (above).
TEST (HVXCombFilterBank, PlainSetUpsCalledAgainLeaveTheSameState)
{
    const struct
    {
        const char* name;
        int combType;
        // Pointers to members let one loop run all four set-ups, which share the single feedback
        // argument.
        void (HVXCombFilterBank::*setUp) (float);
        float frequencyLeft, frequencyRight;
    } cases[] = {
        { "Comb +", 0, &HVXCombFilterBank::configureCombs, 441.0f, 315.0f },
        { "Comb -", 1, &HVXCombFilterBank::configureDoubledCombs, 882.0f, 630.0f },
        { "Flange +", 2, &HVXCombFilterBank::configureFlanges, 441.0f, 315.0f },
        { "Flange -", 3, &HVXCombFilterBank::configureDoubledFlanges, 882.0f, 630.0f },
    };

    // Everything a set-up can be seen to change. If a set-up starts to write something new, it has
    // to be added here or a second call could alter it unnoticed.
    struct State
    {
        Routing routing;
        bool dcBlock, feedforwardA, feedforwardB;
        float feedback, outputGain, frequencyLeft, frequencyRight;
        std::array<float, 8> combs; // each comb's feedback, gain and delays of the last sample

        bool operator== (const State&) const = default;
    };

    // Settles first, so that the combs' entries are the values they ramped to and not points on
    // the way.
    const auto stateOf = [] (HVXCombFilterBank& bank) {
        settle (bank);
        const auto& a = bank.getCombA();
        const auto& b = bank.getCombB();
        return State { bank.getRouting(), bank.isDcBlockEnabled(), a.feedforward, b.feedforward, bank.getFeedback(), bank.getOutputGain(), bank.getFrequencyLeft(), bank.getFrequencyRight(), { a.getCurrentFeedback(), a.getCurrentGain(), a.delayLeft, a.delayRight, b.getCurrentFeedback(), b.getCurrentGain(), b.delayLeft, b.delayRight } };
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto bankOwner = makeBankOfType (c.combType);
        auto& bank = *bankOwner;

        (bank.*c.setUp) (0.75f);
        // Frequencies of 441 and 315 Hz stay as they are in the plain forms and become 882 and 630
        // Hz in the doubled ones.
        const auto once = stateOf (bank);
        EXPECT_EQ (once.frequencyLeft, c.frequencyLeft);
        EXPECT_EQ (once.frequencyRight, c.frequencyRight);

        (bank.*c.setUp) (0.75f);
        // An exact comparison of all fields: the second call finds 882 Hz stored, and must still
        // start from the 441 Hz the owner wrote.
        EXPECT_TRUE (stateOf (bank) == once);
    }
}

TEST (HVXCombFilterBank, VoicingSetUpsSetCombsRoutingAndOutputGain)
{
    const struct
    {
        const char* name;
        int combType;
        void (HVXCombFilterBank::*setUp) (float, float, float, float, bool);
        bool flange;
        Routing routing;
        // The sign the set-up puts on the feedback it is given.
        float polarity;
    } cases[] = {
        { "Comb Shift", 4, &HVXCombFilterBank::configureBandlimitedVoicing, false, Routing::doubleLoopFilters, 1.0f },
        { "Flange Shift", 5, &HVXCombFilterBank::configureBandlimitedVoicing, true, Routing::doubleLoopFilters, 1.0f },
        { "LP Comb", 6, &HVXCombFilterBank::configureLowpassVoicing, false, Routing::preFilterLoopFilters, 1.0f },
        { "LP Flange", 7, &HVXCombFilterBank::configureLowpassVoicing, true, Routing::preFilterLoopFilters, 1.0f },
        { "HP Comb", 9, &HVXCombFilterBank::configureHighpassVoicing, false, Routing::preFilterLoopFilters, -1.0f },
        { "HP Flange", 10, &HVXCombFilterBank::configureHighpassVoicing, true, Routing::preFilterLoopFilters, -1.0f },
        { "BP Comb", 11, &HVXCombFilterBank::configureBandpassVoicing, false, Routing::preAndMiddleFilters, -1.0f },
        { "BP Flange", 12, &HVXCombFilterBank::configureBandpassVoicing, true, Routing::preAndMiddleFilters, -1.0f },
    };

    for (const auto& c : cases)
    {
        // Both signs are run, since the compensation level of type 5 depends on the sign of the
        // feedback.
        for (float a : { 0.4f, -0.4f })
        {
            auto bankOwner = makeBank();
            auto& bank = *bankOwner;
            BankAccess::combType (bank) = c.combType;
            // Set away from 1 first, so the check below shows that the set-up itself writes the
            // output gain.
            BankAccess::outputGain (bank) = 0.5f;
            (bank.*c.setUp) (1000.0f, a, 0.0f, 0.0f, c.flange);
            // The combs' current feedback and gain are read below, and with smoothing on they
            // reach their targets only after the ramps.
            settle (bank);

            SCOPED_TRACE (std::string (c.name) + " at feedback " + std::to_string (a));
            EXPECT_EQ (BankAccess::routing (bank).load(), c.routing);
            EXPECT_EQ (BankAccess::outputGain (bank), 1.0f);
            EXPECT_FALSE (BankAccess::dcBlockEnabled (bank));

            const float level = HVXCombFilterBank::compensationLevelDb (c.combType, a);
            // The comb forms keep 0.98 of the feedback and the flange forms all of it. At 0.4, "LP
            // Comb" gives 0.392, "HP Comb" -0.392 and "HP Flange" -0.4.
            const float expectedFeedback = c.flange ? c.polarity * a : c.polarity * 0.98f * a;
            EXPECT_FLOAT_EQ (BankAccess::feedback (bank), expectedFeedback);
            EXPECT_FLOAT_EQ (BankAccess::combB (bank).getCurrentFeedback(), expectedFeedback);
            EXPECT_FALSE (BankAccess::combB (bank).feedforward);
            EXPECT_FLOAT_EQ (BankAccess::combB (bank).getCurrentGain(),
                             HVXSimpleCombFilter::compensationGain (BankAccess::combB (bank).levelRange, level, expectedFeedback));
            // Comb A is the one that changes form for a flange; comb B stays a feedback comb in
            // both.
            EXPECT_EQ (BankAccess::combA (bank).feedforward, c.flange);

            if (c.flange)
            {
                // As a flange, comb A adds the delayed input at full strength with the voicing's
                // sign and gets no level compensation, so the feedback setting acts through comb B
                // alone.
                EXPECT_FLOAT_EQ (BankAccess::combA (bank).getCurrentFeedback(), c.polarity);
                EXPECT_FLOAT_EQ (BankAccess::combA (bank).getCurrentGain(), 1.0f);
            }
            else
            {
                // In the comb forms both combs get the same feedback and the same compensation.
                EXPECT_FLOAT_EQ (BankAccess::combA (bank).getCurrentFeedback(), expectedFeedback);
                EXPECT_FLOAT_EQ (BankAccess::combA (bank).getCurrentGain(), BankAccess::combB (bank).getCurrentGain());
            }
        }
    }
}

TEST (HVXCombFilterBank, FlangeShiftCompensationFollowsTheFeedbackSign)
{
    // The level's sign comes from the feedback argument: +6 dB below 0, -6 dB otherwise.
    auto bankOwner = makeBank();
    auto& bank = *bankOwner;
    BankAccess::combType (bank) = 5;
    // Without smoothing the gains can be read straight after a set-up, with no frames run in
    // between.
    BankAccess::combA (bank).setSmoothingEnabled (false);
    BankAccess::combB (bank).setSmoothingEnabled (false);

    bank.configureBandlimitedVoicing (1000.0f, -0.4f, 0.5f, 0.0f, true);
    EXPECT_NEAR (20.0f * std::log10 (BankAccess::combB (bank).getCurrentGain()), 2.4f, 1.0e-4f); // linear range at 0.4 of 6 dB
    EXPECT_FLOAT_EQ (BankAccess::combA (bank).getCurrentGain(), 1.0f);

    bank.configureBandlimitedVoicing (1000.0f, 0.4f, 0.5f, 0.0f, true);
    // A negative level does not follow the straight line that gave 2.4 dB above: at a feedback of
    // 0.4 the cut is still less than 0.1 dB.
    EXPECT_LT (20.0f * std::log10 (BankAccess::combB (bank).getCurrentGain()), 0.0f);
    EXPECT_GT (20.0f * std::log10 (BankAccess::combB (bank).getCurrentGain()), -0.1f);
    EXPECT_FLOAT_EQ (BankAccess::combA (bank).getCurrentGain(), 1.0f);
}

TEST (HVXCombFilterBank, BandLimitsOnTheLogarithmicAxis)
{
    // Turns a position from 0 to 1 into a frequency from 20 Hz to 20 kHz. It comes to 20 *
    // 1000^position, so position 0.5 is about 632 Hz.
    const auto hz = [] (float position) { return (std::pow (1000.0f, position) - 1.0f) / 999.0f * 19980.0f + 20.0f; };

    // Cutoff 20 Hz, centre position: the high-pass position is clamped to 0.
    auto [lowPass, highPass] = HVXCombFilterBank::bandLimits (20.0f, 0.5f);
    // The cutoff is at position 0 on the axis, so the low-pass edge lies 0.875 above it, at about
    // 8.4 kHz.
    EXPECT_FLOAT_EQ (lowPass, hz (0.875f));
    EXPECT_FLOAT_EQ (highPass, 20.0f);

    // Cutoff 20 kHz (x = 1): position 1 opens the low-pass to the top and the high-pass to 0.875.
    std::tie (lowPass, highPass) = HVXCombFilterBank::bandLimits (20000.0f, 1.0f);
    EXPECT_FLOAT_EQ (lowPass, 20000.0f);
    EXPECT_FLOAT_EQ (highPass, hz (1.0f));

    // Position 0 at a cutoff at axis position 2/3 (about 2 kHz): the band sits from x - 0.25 to x + 0.125.
    const float cutoff = (std::pow (1000.0f, 2.0f / 3.0f) - 1.0f) / 999.0f * 19980.0f + 20.0f;
    std::tie (lowPass, highPass) = HVXCombFilterBank::bandLimits (cutoff, 0.0f);
    // This cutoff is 20 * 100 = 2000 Hz, which puts the edges at about 4743 Hz and 356 Hz.
    EXPECT_NEAR (lowPass, hz (2.0f / 3.0f + 0.125f), 0.05f);
    EXPECT_NEAR (highPass, hz (2.0f / 3.0f - 0.25f), 0.05f);

    // Cutoffs below 20 Hz count as 20 Hz and above 20 kHz as 20 kHz.
    EXPECT_EQ (HVXCombFilterBank::bandLimits (5.0f, 0.3f), HVXCombFilterBank::bandLimits (20.0f, 0.3f));
    // Out-of-range cutoffs are compared with the result at the limit itself, so both edges have to
    // agree exactly.
    EXPECT_EQ (HVXCombFilterBank::bandLimits (40000.0f, 0.3f), HVXCombFilterBank::bandLimits (20000.0f, 0.3f));
}

TEST (HVXCombFilterBank, PlainCombsWithoutFeedbackPassTheOutputGain)
{
    auto bankOwner = makeBank();
    auto& bank = *bankOwner;
    // With no feedback and a level of 0 dB each comb passes its input unchanged, which leaves the
    // output gain as the whole response.
    BankAccess::combA (bank).setParameters (441.0f, 441.0f, 0.0f, 0.0f, false);
    BankAccess::combB (bank).setParameters (441.0f, 441.0f, 0.0f, 0.0f, false);
    BankAccess::outputGain (bank) = 0.5f;
    settle (bank);

    std::complex<float> l, r, dcL, dcR;

    for (float f : { 20.0f, 441.0f, 1000.0f, 15000.0f })
    {
        BankAccess::dcBlockEnabled (bank) = false;
        bank.getResponse (f, l, r);
        EXPECT_NEAR (l.real(), 0.5f, 1.0e-6f);
        EXPECT_NEAR (l.imag(), 0.0f, 1.0e-6f);
        EXPECT_NEAR (r.real(), 0.5f, 1.0e-6f);

        // Switching the blocker needs no new settling, because getResponse is computed and not
        // measured.
        BankAccess::dcBlockEnabled (bank) = true;
        bank.getResponse (f, l, r);
        BankAccess::sections (bank)[HVXCombFilterBank::dcBlocker].getComplexResponse (f, dcL, dcR);
        // Held against the section's own response, so this checks that the blocker is multiplied
        // in after the gain, whatever its coefficients are.
        EXPECT_NEAR (std::abs (l - 0.5f * dcL), 0.0f, 1.0e-6f);
    }
}

TEST (HVXCombFilterBank, ResponseIsNotFiniteWhereTheLoopGainIsOne)
{
    auto bankOwner = makeBank();
    auto& bank = *bankOwner;
    BankAccess::combA (bank).setSmoothingEnabled (false);
    BankAccess::combB (bank).setSmoothingEnabled (false);
    BankAccess::frequencyLeft (bank) = BankAccess::frequencyRight (bank) = 441.0f;
    // At 0 Hz the delay turns no phase, so a feedback of 1 makes the comb's denominator 1 - 1 = 0.
    BankAccess::combA (bank).setParameters (441.0f, 441.0f, 1.0f, 0.0f, false);
    BankAccess::combB (bank).setParameters (441.0f, 441.0f, 0.0f, 0.0f, false);

    std::complex<float> l, r;
    bank.getResponse (0.0f, l, r);
    // One part that is not finite is enough. Code that draws the response has to expect such a
    // value at a pole.
    EXPECT_FALSE (std::isfinite (l.real()) && std::isfinite (l.imag()));
}

// The strongest check of the bank: for every routing, with comb and flange forms, spread and the
// voicing sections in place, the response the display computes equals the transform of the impulse
// response the bank really produces. Integer delays keep the comb's interpolation out of the way.
TEST (HVXCombFilterBank, ResponseMatchesTheMeasuredImpulseResponseForEveryRouting)
{
    struct Case
    {
        const char* name;
        int combType;
        // A function object and not a member pointer, since the rows call set-ups with different
        // argument lists.
        std::function<void (HVXCombFilterBank&)> setUp;
        Routing routing;
    };

    const float a = 0.75f;
    const std::vector<Case> cases = {
        { "Comb +", 0, [&] (HVXCombFilterBank& b) { b.configureCombs (a); }, Routing::plainCombs },
        { "Flange -", 3, [&] (HVXCombFilterBank& b) { b.configureDoubledFlanges (a); }, Routing::plainCombs },
        { "Comb Shift", 4, [&] (HVXCombFilterBank& b) { b.configureBandlimitedVoicing (2000.0f, a, 0.3f, 0.0f, false); }, Routing::doubleLoopFilters },
        { "Flange Shift", 5, [&] (HVXCombFilterBank& b) { b.configureBandlimitedVoicing (3000.0f, -a, 0.8f, 0.0f, true); }, Routing::doubleLoopFilters },
        { "LP Comb", 6, [&] (HVXCombFilterBank& b) { b.configureLowpassVoicing (3000.0f, a, 0.0f, 0.3f, false); }, Routing::preFilterLoopFilters },
        { "HP Flange", 10, [&] (HVXCombFilterBank& b) { b.configureHighpassVoicing (1500.0f, a, 0.0f, -0.4f, true); }, Routing::preFilterLoopFilters },
        { "BP Comb", 11, [&] (HVXCombFilterBank& b) { b.configureBandpassVoicing (2500.0f, -a, 0.0f, 0.0f, false); }, Routing::preAndMiddleFilters },
        { "BP Flange", 12, [&] (HVXCombFilterBank& b) { b.configureBandpassVoicing (1000.0f, a, 0.0f, 0.5f, true); }, Routing::preAndMiddleFilters },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The bank's own set-up, as its owner runs it. Delays of 100 samples left and 140 right, or
        // half that where the set-up doubles.
        auto bankOwner = makeBankOfType (c.combType);
        auto& bank = *bankOwner;
        c.setUp (bank);
        // Stops here if the set-up chose another routing, because the comparison would then pass
        // or fail for a path the row does not mean.
        ASSERT_EQ (BankAccess::routing (bank).load(), c.routing);

        settle (bank);
        // Clears the audio the bank holds so that the measurement contains the impulse alone. It
        // has to follow the settling, which brings the combs and sections to their final values.
        bank.reset();
        const auto measured = impulseResponse (bank, 1 << 15);

        // The response decays well inside the measured length.
        EXPECT_LT (std::abs (measured.left.back()), 1.0e-9f);

        // A factor of 1.0473 makes about 15 steps per octave, or 150 frequencies between 20 Hz and
        // 20 kHz.
        for (double f = 20.0; f < 20000.0; f *= 1.0473)
        {
            std::complex<float> left, right;
            bank.getResponse ((float) f, left, right);
            const auto expectedLeft = transformAt (measured.left, f);
            const auto expectedRight = transformAt (measured.right, f);

            // Relative where the response is above 1 and absolute below it: a peak of 4 may be off
            // by 0.004, while a deep notch may still be off by 0.001.
            const double tolerance = 1.0e-3 * std::max (1.0, std::abs (expectedLeft));
            EXPECT_NEAR (left.real(), expectedLeft.real(), tolerance) << f << " Hz";
            EXPECT_NEAR (left.imag(), expectedLeft.imag(), tolerance) << f << " Hz";

            const double toleranceRight = 1.0e-3 * std::max (1.0, std::abs (expectedRight));
            EXPECT_NEAR (right.real(), expectedRight.real(), toleranceRight) << f << " Hz";
            EXPECT_NEAR (right.imag(), expectedRight.imag(), toleranceRight) << f << " Hz";
        }
    }
}

TEST (HVXCombFilterBank, ResetThenSilenceGivesSilenceAtOnce)
{
    for (auto routing : { Routing::plainCombs, Routing::loopFilters, Routing::doubleLoopFilters, Routing::preFilterLoopFilters,
                          Routing::preAndMiddleFilters })
    {
        auto bankOwner = makeBank();
        auto& bank = *bankOwner;
        BankAccess::combType (bank) = 0;
        bank.setCombFrequencies (200.0f, 200.0f);

        // Feedback close to 1 in both combs and every voicing section in the loops.
        if (routing == Routing::doubleLoopFilters)
            bank.configureBandlimitedVoicing (1000.0f, 0.99999f, 0.5f, 0.2f, false);
        else if (routing == Routing::preFilterLoopFilters)
            bank.configureLowpassVoicing (1000.0f, 0.99999f, 0.0f, 0.2f, false);
        else if (routing == Routing::preAndMiddleFilters)
            bank.configureBandpassVoicing (1000.0f, 0.99999f, 0.0f, 0.2f, false);
        else
        {
            // No voicing set-up selects these two routings, so the routing and the combs are
            // written directly.
            BankAccess::routing (bank) = routing;
            BankAccess::combA (bank).setParameters (200.0f, 250.0f, 0.99999f, 0.0f, false);
            BankAccess::combB (bank).setParameters (200.0f, 250.0f, 0.99999f, 0.0f, false);
        }

        // Comes after the set-ups because the voicings switch the DC blocker off.
        BankAccess::dcBlockEnabled (bank) = true;

        juce::Random random ((juce::int64) routing);

        // Long enough to go round the 6073-sample delay lines more than three times, so no part of
        // them is still untouched when reset is called.
        for (int i = 0; i < 20000; ++i)
        {
            float l = random.nextFloat() - 0.5f, r = random.nextFloat() - 0.5f;
            bank.processSample (l, r);
        }

        bank.reset();

        // Again several times round the lines. With a feedback this close to 1, anything reset
        // left behind would keep circulating and not fade before it was noticed.
        for (int i = 0; i < 20000; ++i)
        {
            float l = 0.0f, r = 0.0f;
            bank.processSample (l, r);
            // Exactly 0 is required, not merely quiet.
            ASSERT_EQ (l, 0.0f) << "routing " << (int) routing << " sample " << i;
            ASSERT_EQ (r, 0.0f) << "routing " << (int) routing << " sample " << i;
        }
    }
}

TEST (HVXCombFilterBank, UnknownRoutingRunsAsPlainCombs)
{
    auto referenceOwner = makeBank();
    auto otherOwner = makeBank();
    auto& reference = *referenceOwner;
    auto& other = *otherOwner;

    for (auto* bank : { &reference, &other })
    {
        BankAccess::combType (*bank) = 6;
        bank->setCombFrequencies (441.0f, 441.0f);
        bank->configureLowpassVoicing (1000.0f, 0.5f, 0.0f, 0.0f, false);
    }

    // Written after the set-up, which chooses a routing of its own. Both banks are otherwise
    // alike, so a difference could come only from how the routing is handled.
    BankAccess::routing (reference) = Routing::plainCombs;
    // A value outside the enum's named routings.
    BankAccess::routing (other) = static_cast<Routing> (7);
    settle (reference);
    settle (other);

    const auto a = impulseResponse (reference, 1000);
    const auto b = impulseResponse (other, 1000);
    EXPECT_EQ (a.left, b.left);

    std::complex<float> l1, r1, l2, r2;
    // The response chooses its path by routing as the audio does, so the fallback is checked in
    // both.
    reference.getResponse (300.0f, l1, r1);
    other.getResponse (300.0f, l2, r2);
    EXPECT_EQ (l1, l2);
    EXPECT_EQ (r1, r2);
}

TEST (HVXCombFilterBank, DisplayCopyGivesTheSourcesResponse)
{
    auto sourceOwner = makeBank();
    auto& source = *sourceOwner;
    BankAccess::combType (source) = 12;
    source.setCombFrequencies (300.0f, 500.0f);
    source.configureBandpassVoicing (1500.0f, 0.7f, 0.2f, 0.3f, true);
    BankAccess::dcBlockEnabled (source) = true;
    // Lets the source's ramps land before the copies are taken.
    settle (source);

    // A copy that was never prepared and one prepared at another rate both take the source's rate.
    HVXCombFilterBank fresh, otherRate;
    otherRate.prepare (96000.0f, 128.0f);

    for (auto* copy : { &fresh, &otherRate })
    {
        copy->copyFrom (source);
        EXPECT_EQ (copy->getSampleRate(), sampleRate);
        // The delay lines have to be sized again along with the rate; the bank prepared at 96 kHz
        // had longer ones.
        EXPECT_EQ (BankAccess::combA (*copy).delayLength, BankAccess::combA (source).delayLength);
        EXPECT_EQ (BankAccess::routing (*copy).load(), Routing::preAndMiddleFilters);
        EXPECT_EQ (BankAccess::combType (*copy).load(), 12);
        EXPECT_TRUE (BankAccess::combA (*copy).feedforward.load());

        for (float f : { 30.0f, 333.0f, 1500.0f, 9000.0f })
        {
            std::complex<float> expectedLeft, expectedRight, left, right;
            source.getResponse (f, expectedLeft, expectedRight);
            copy->getResponse (f, left, right);
            // Compared exactly, because the copy should compute with the same numbers and not with
            // newly designed ones.
            EXPECT_EQ (left, expectedLeft) << f;
            EXPECT_EQ (right, expectedRight) << f;
        }

        // The copy can run audio without touching the source's delay lines.
        float l = 1.0f, r = 1.0f;
        copy->processSample (l, r);
        EXPECT_TRUE (std::isfinite (l) && std::isfinite (r));
    }
}

TEST (HVXCombFilterBank, ResponseUsesTheDelaysTheCombsReallyRun)
{
    // "Comb -" doubles the frequencies past half the rate: the combs clamp them to 22050 Hz (a
    // delay of 2 samples), and the response must describe that comb, not a 1.1-sample one.
    auto bankOwner = makeBank();
    auto& bank = *bankOwner;
    BankAccess::combType (bank) = 1;
    BankAccess::frequencyLeft (bank) = BankAccess::frequencyRight (bank) = 40000.0f;
    // Only comb A has feedback, so the measured response shows a single comb whose delay can be
    // recognised.
    BankAccess::combA (bank).setParameters (40000.0f, 40000.0f, -0.5f, 0.0f, false);
    BankAccess::combB (bank).setParameters (40000.0f, 40000.0f, 0.0f, 0.0f, false);
    settle (bank);
    bank.reset();

    // With a delay of 2 samples the echo halves every 2 samples, so nothing that matters is left
    // after 256.
    const auto measured = impulseResponse (bank, 256);

    // At 11025 Hz a 2-sample delay turns the phase by half a circle. The feedback of -0.5 then
    // adds in phase and gives a peak of 1 / (1 - 0.5) = 2, which a delay of 1.1 samples would not.
    for (double f : { 100.0, 5000.0, 11025.0, 15000.0 })
    {
        std::complex<float> left, right;
        bank.getResponse ((float) f, left, right);
        const auto expected = transformAt (measured.left, f);
        EXPECT_NEAR (left.real(), expected.real(), 1.0e-4) << f;
        EXPECT_NEAR (left.imag(), expected.imag(), 1.0e-4) << f;
    }

    // A frequency of 0 written by a caller is evaluated at the lowest comb frequency, not as NaN.
    BankAccess::frequencyLeft (bank) = 0.0f;
    std::complex<float> left, right;
    bank.getResponse (1000.0f, left, right);
    EXPECT_TRUE (std::isfinite (left.real()) && std::isfinite (left.imag()));
}
