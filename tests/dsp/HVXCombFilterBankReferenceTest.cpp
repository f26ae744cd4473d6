/*
 * Runs the comb bank beside a plain per-sample model and compares the floats by their bit
 * patterns. runCase gives two banks the same set-ups: the first is under test, while the second
 * only lends its sections, routing, output gain and DC blocker switch to ReferenceBank, whose own
 * two combs copy their targets from the first. A sub-block therefore has to go in order: set up
 * both banks, let both reference combs follow, then run the frames. Two more tests watch the flag
 * raised for the display and hold processBlock to processSample.
 */
#include "foundation/HVXApproximatelyEqual.h"
#include "dsp/HVXCombFilterBank.h"
#include "support/HVXCombFilterBankTestAccess.h"

#include "support/ScopedLaneWidth.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// The comb bank's output while its combs and sections ramp must stay bit for bit that of the
// straightforward per-sample form written out below: every ramp stepped, both delays divided out
// and the delay line read with linear interpolation for every frame, the routing chosen per frame.
// Any faster path (hoisted lookups, cached delays, display values published less often) is checked
// against it. The voicing sections are taken from a second bank set up with the same calls; their
// own per-sample design is checked bit for bit by the section's ramp test.
namespace
{
using Routing = HVXCombFilterBank::Routing;
using BankAccess = HVXCombFilterBankTestAccess;

// A routing is compared only if it is listed here, and it then also needs a case in setUp and in
// ReferenceBank::processSample.
constexpr Routing allRoutings[] = { Routing::plainCombs, Routing::loopFilters, Routing::doubleLoopFilters,
                                    Routing::preFilterLoopFilters, Routing::preAndMiddleFilters };

// One smoothed value with the system's ramp laws: a constant increment or a constant factor, the
// last step landing on the target, and a target approximately equal to the one in force ignored.
struct ReferenceValue
{
    // True for the two comb frequencies, which move by a constant factor; feedback and gain move
    // by a constant increment. The factor is found through logarithms, so neither end of such a
    // ramp may be 0.
    bool multiplicative = false;
    float currentValue = 1.0f;
    float target = 1.0f;
    float step = 0.0f;
    // Steps still to go; at 0 the value rests and getNextValue answers the target.
    int countdown = 0;
    int stepsToTarget = 0;

    void setImmediately (float v)
    {
        currentValue = target = v;
        countdown = 0;
    }

    // A new ramp starts from wherever the value is now, even in the middle of an earlier one, and
    // takes the full stepsToTarget again. A factor ramp from 100 to 400 in 2 steps has the factor
    // exp ((ln 400 - ln 100) / 2) = 2, so it gives 200 and then 400.
    void setTargetValue (float v)
    {
        // Compared with the target and not with the current value, so a set-up that repeats its
        // target halfway through a ramp does not start the ramp over.
        if (hvx::approximatelyEqual (v, target))
            return;

        // With no ramp length the divisions below would have a zero countdown, so the value jumps
        // instead.
        if (stepsToTarget <= 0)
        {
            setImmediately (v);
            return;
        }

        target = v;
        countdown = stepsToTarget;

        if (multiplicative)
            step = std::exp ((std::log (std::abs (target)) - std::log (std::abs (currentValue))) / (float) countdown);
        else
            step = (target - currentValue) / (float) countdown;
    }

    float getNextValue()
    {
        if (countdown <= 0)
            return target;

        // Counting down first makes the last step the one that finds 0 and takes the target
        // itself, which drops the rounding gathered on the way: 0 to 1 in 4 steps gives 0.25, 0.5,
        // 0.75 and then exactly 1.
        --countdown;

        if (countdown > 0)
            currentValue = multiplicative ? currentValue * step : currentValue + step;
        else
            currentValue = target;

        return currentValue;
    }
};

// A stereo comb with one circular delay line per channel. values holds, in this order, the left
// frequency, the right frequency, the feedback and the gain; follow relies on the bank's comb
// keeping its four in the same order. Delays are not ramped themselves but follow from the ramped
// frequencies.
struct ReferenceComb
{
    float sampleRate = 0.0f;
    ReferenceValue values[4];
    std::vector<float> lines[2];
    int writeIndex = 0;
    int lastWriteIndex = 0;
    int delayLength = 0;
    bool feedforward = false;
    // What the latest frame used, kept to be compared with the values the bank's comb shows the
    // display.
    float lastDelays[2] {}, lastFeedback = 0.0f, lastGain = 1.0f;

    void prepare (float rate)
    {
        sampleRate = rate;
        const int rampLength = HVXSmoothedValue::rampLengthForSampleRate (rate);

        for (auto& v : values)
        {
            v.stepsToTarget = rampLength;
            v.setImmediately (1.0f);
        }

        values[0].multiplicative = values[1].multiplicative = true;
        // One line length serves both channels. It covers the delay of the lowest frequency with
        // an eighth to spare, plus one sample for the truncation.
        delayLength = (int) (rate / HVXSimpleCombFilter::lowestFrequency * 1.125f) + 1;

        for (auto& line : lines)
            line.assign ((size_t) delayLength, 0.0f);

        // The first smoothed ramp starts from these values, so they have to be the ones the bank's
        // combs start from, or the outputs would part in the first sub-block. The gain keeps the 1
        // set in the loop above.
        values[0].setImmediately (20000.0f);
        values[1].setImmediately (20000.0f);
        values[2].setImmediately (0.0f);
    }

    // Takes the targets the bank's comb took, by the same setter.
    void follow (const HVXSimpleCombFilter& comb, bool smoothing)
    {
        feedforward = comb.feedforward.load();

        for (size_t i = 0; i < 4; ++i)
        {
            // The targets are read back from the comb, so whatever its setter did to the numbers
            // it was given is already in them and need not be repeated here.
            if (smoothing)
                values[i].setTargetValue (comb.getValues()[i].getTargetValue());
            else
                values[i].setImmediately (comb.getValues()[i].getTargetValue());
        }
    }

    // Reads between two neighbouring samples. With a line of 100, writeIndex 10 and a delay of
    // 2.5, position is 107.5, index wraps from 107 to 7, next is 8, and each of the two counts
    // half.
    float readDelayed (const float* line, float delay) const
    {
        // Adding delayLength first keeps the position positive for a delay within the line, so the
        // cast rounds down. The position also stays below twice the length, which is why
        // subtracting the length once is enough to wrap.
        const float position = (float) delayLength + (float) writeIndex - delay;
        auto index = (int) position;
        const float fraction = position - (float) index;

        if (index >= delayLength)
            index -= delayLength;

        auto next = index + 1;

        if (next >= delayLength)
            next -= delayLength;

        return (1.0f - fraction) * line[index] + fraction * line[next];
    }

    // One frame: the input is scaled by the gain and the delayed sample is added to it. The
    // feedback is applied when a sample is written, so a change of feedback is heard only once the
    // samples written with it come out of the delay.
    void processSample (float& left, float& right)
    {
        const float c = values[2].getNextValue();
        const float g = values[3].getNextValue();
        const float dL = sampleRate / values[0].getNextValue();
        const float dR = sampleRate / values[1].getNextValue();
        lastDelays[0] = dL;
        lastDelays[1] = dR;
        lastFeedback = c;
        lastGain = g;

        auto* lineLeft = lines[0].data();
        auto* lineRight = lines[1].data();

        left *= g;
        right *= g;
        // Both forms first store the scaled input. The feedforward form leaves it there, so each
        // input sample comes back once.
        lineLeft[writeIndex] = left * c;
        lineRight[writeIndex] = right * c;
        left += readDelayed (lineLeft, dL);
        right += readDelayed (lineRight, dR);

        // The feedback form replaces the stored input with the output, so the sum goes round the
        // loop again.
        if (! feedforward)
        {
            lineLeft[writeIndex] = left * c;
            lineRight[writeIndex] = right * c;
        }

        // Kept before the index moves on, because the loop sections run after this method and must
        // find the sample just written, not the oldest one in the line.
        lastWriteIndex = writeIndex;

        if (++writeIndex >= delayLength)
            writeIndex = 0;
    }
};

struct ReferenceBank
{
    ReferenceComb combA, combB;
    // A bank whose own processSample is not called in runCase, so its sections step only when this
    // reference runs them. It must outlive the reference.
    HVXCombFilterBank& sectionsOwner;

    // Filters the newly written sample inside the delay line. The effect is therefore heard one
    // delay later, and in the feedback form once more on every pass round the loop.
    void inLoop (ReferenceComb& comb, HVXCombFilterBank::Section& section)
    {
        section.processSamplePair (comb.lines[0][(size_t) comb.lastWriteIndex], comb.lines[1][(size_t) comb.lastWriteIndex]);
    }

    void processSample (float& left, float& right)
    {
        auto& s = BankAccess::sections (sectionsOwner);
        using B = HVXCombFilterBank;

        // Read for every frame, as the plain form demands. The order inside a case matters: a comb
        // has to write its sample before its loop sections can filter it.
        switch (BankAccess::routing (sectionsOwner).load())
        {
            case Routing::loopFilters:
                combA.processSample (left, right);
                inLoop (combA, s[B::loopA]);
                combB.processSample (left, right);
                inLoop (combB, s[B::loopB]);
                break;

            case Routing::doubleLoopFilters:
                combA.processSample (left, right);
                inLoop (combA, s[B::loopA]);
                inLoop (combA, s[B::secondLoopA]);
                combB.processSample (left, right);
                inLoop (combB, s[B::loopB]);
                inLoop (combB, s[B::secondLoopB]);
                break;

            case Routing::preFilterLoopFilters:
                s[B::preFilter].processSamplePair (left, right);
                combA.processSample (left, right);
                inLoop (combA, s[B::loopA]);
                combB.processSample (left, right);
                inLoop (combB, s[B::loopB]);
                break;

            case Routing::preAndMiddleFilters:
                s[B::preFilter].processSamplePair (left, right);
                combA.processSample (left, right);
                inLoop (combA, s[B::loopA]);
                // This section works on the signal between the combs and not on a delay line, so
                // comb A's loop does not contain it.
                s[B::middleFilter].processSamplePair (left, right);
                combB.processSample (left, right);
                inLoop (combB, s[B::loopB]);
                break;

            case Routing::plainCombs:
                combA.processSample (left, right);
                combB.processSample (left, right);
                break;
        }

        // Gain and DC blocker come after both combs, whichever routing ran.
        const float gain = BankAccess::outputGain (sectionsOwner).load();
        left *= gain;
        right *= gain;

        if (BankAccess::dcBlockEnabled (sectionsOwner).load())
            s[B::dcBlocker].processSamplePair (left, right);
    }
};

struct Case
{
    Routing routing;
    float spread;
    bool flange;
    bool smoothing;
};

// The set-up a filter node makes once per sub-block, with the cutoff moving every sub-block.
void setUp (HVXCombFilterBank& bank, const Case& c, float cutoff)
{
    // Written anew in each call because the voicing set-ups scale the stored frequencies in place,
    // which would otherwise build up from sub-block to sub-block. With spread the channels run
    // apart: a cutoff of 150 Hz gives 120 Hz left and 210 Hz right.
    BankAccess::frequencyLeft (bank) = cutoff * (c.spread == 0.0f ? 1.0f : 0.8f);
    BankAccess::frequencyRight (bank) = cutoff * (c.spread == 0.0f ? 1.0f : 1.4f);
    bank.setCombFrequencies (BankAccess::frequencyLeft (bank), BankAccess::frequencyRight (bank));
    // Swings between -1.15 and -0.55 as the cutoff moves, so the feedback has ramps to run as well
    // as the frequencies.
    const float feedback = -0.85f + 0.3f * std::sin (cutoff * 0.01f);

    switch (c.routing)
    {
        case Routing::plainCombs:
            BankAccess::combType (bank) = 2;
            BankAccess::combA (bank).setParameters (BankAccess::frequencyLeft (bank), BankAccess::frequencyRight (bank), 0.98f * feedback, 6.0f, c.flange);
            BankAccess::combB (bank).setParameters (BankAccess::frequencyLeft (bank), BankAccess::frequencyRight (bank), 0.98f * feedback, 6.0f, false);
            BankAccess::outputGain (bank) = 0.75f;
            BankAccess::dcBlockEnabled (bank) = true;
            BankAccess::routing (bank) = Routing::plainCombs;
            break;

        case Routing::loopFilters:
            BankAccess::combType (bank) = 6;
            bank.configureLowpassVoicing (cutoff, feedback, 0.3f, c.spread, c.flange);
            // The low-pass voicing selects the routing with a pre-filter, so the routing wanted
            // here has to be written after the call.
            BankAccess::routing (bank) = Routing::loopFilters;
            break;

        case Routing::doubleLoopFilters:
            BankAccess::combType (bank) = 4;
            bank.configureBandlimitedVoicing (cutoff, feedback, 0.3f, c.spread, c.flange);
            break;

        case Routing::preFilterLoopFilters:
            BankAccess::combType (bank) = 0;
            bank.configureHighpassVoicing (cutoff, -feedback, -0.2f, c.spread, c.flange);
            break;

        case Routing::preAndMiddleFilters:
            BankAccess::combType (bank) = 11;
            bank.configureBandpassVoicing (cutoff, feedback, 0.3f, c.spread, c.flange);
            break;
    }
}

// Comparing patterns is stricter than comparing floats: 0 and -0 count as different, while a NaN
// can match an identical NaN.
std::uint32_t bits (float x) { return std::bit_cast<std::uint32_t> (x); }

void runCase (const Case& c)
{
    SCOPED_TRACE ("routing " + std::to_string ((int) c.routing) + " spread " + std::to_string (c.spread)
                  + " flange " + std::to_string (c.flange) + " smoothing " + std::to_string (c.smoothing));

    constexpr float rate = 48000.0f;
    constexpr int subBlock = 64;

    auto bank = std::make_unique<HVXCombFilterBank>();
    auto sectionsOwner = std::make_unique<HVXCombFilterBank>();
    bank->prepare (rate, (float) subBlock);
    sectionsOwner->prepare (rate, (float) subBlock);

    // Both banks need the same smoothing: the combs under test set the pace for the reference, and
    // the second bank's sections stand for those of the first.
    for (auto* b : { bank.get(), sectionsOwner.get() })
    {
        BankAccess::combA (*b).setSmoothingEnabled (c.smoothing);
        BankAccess::combB (*b).setSmoothingEnabled (c.smoothing);

        for (auto& section : BankAccess::sections (*b))
            section.setSmoothingEnabled (c.smoothing);
    }

    ReferenceBank reference { {}, {}, *sectionsOwner };
    reference.combA.prepare (rate);
    reference.combB.prepare (rate);

    juce::Random random (7);
    int mismatches = 0;

    for (int block = 0; block < 90 && mismatches == 0; ++block)
    {
        // Moves for 40 sub-blocks, holds (so the ramps finish and rest), then moves again.
        const int step = block < 40 ? block : (block < 60 ? 40 : block - 20);
        // Ten steps make an octave: 150 Hz at step 0, 300 Hz at step 10, 2400 Hz during the hold
        // and about 17.9 kHz in the last sub-block.
        const float cutoff = 150.0f * std::exp2 ((float) (step % 70) / 10.0f);
        setUp (*bank, c, cutoff);
        setUp (*sectionsOwner, c, cutoff);
        // Must come after the set-up, since the targets are read from the combs it has just
        // changed.
        reference.combA.follow (BankAccess::combA (*bank), c.smoothing);
        reference.combB.follow (BankAccess::combB (*bank), c.smoothing);

        for (int i = 0; i < subBlock; ++i)
        {
            const float inLeft = random.nextFloat() - 0.5f;
            // In sub-blocks 3, 20, 37 and so on the right input is silent, so that channel runs on
            // what its delay lines hold.
            const float inRight = block % 17 == 3 ? 0.0f : random.nextFloat() - 0.5f;
            float left = inLeft, right = inRight, refLeft = inLeft, refRight = inRight;
            bank->processSample (left, right);
            reference.processSample (refLeft, refRight);

            if (bits (left) != bits (refLeft) || bits (right) != bits (refRight))
            {
                ADD_FAILURE() << "block " << block << " frame " << i << ": " << left << ", " << right
                              << " against " << refLeft << ", " << refRight;
                // One mismatch ends the case after this sub-block, because every later frame would
                // differ as a consequence.
                ++mismatches;
                break;
            }
        }

        // What the display reads after a sub-block is what its last frame used.
        for (auto [comb, ref] : { std::pair { &BankAccess::combA (*bank), &reference.combA }, std::pair { &BankAccess::combB (*bank), &reference.combB } })
        {
            EXPECT_EQ (bits (comb->delayLeft.load()), bits (ref->lastDelays[0])) << "block " << block;
            EXPECT_EQ (bits (comb->delayRight.load()), bits (ref->lastDelays[1])) << "block " << block;
            EXPECT_EQ (bits (comb->lastFeedback.load()), bits (ref->lastFeedback)) << "block " << block;
            EXPECT_EQ (bits (comb->lastGain.load()), bits (ref->lastGain)) << "block " << block;
            EXPECT_EQ (comb->lastWriteIndex, ref->lastWriteIndex);
        }
    }
}
} // namespace

TEST (HVXCombFilterBankReference, EveryRoutingMatchesPlainPerSampleFormBitForBit)
{
    for (auto routing : allRoutings)
        for (float spread : { 0.0f, 0.35f, -0.6f })
            for (bool flange : { false, true })
                runCase ({ routing, spread, flange, true });
}

// Without smoothing each set-up takes effect at once at the sub-block's border, so this covers the
// jumps that the ramped cases never make.
TEST (HVXCombFilterBankReference, ValuesTakenAtOnceMatchPlainPerSampleForm)
{
    for (auto routing : allRoutings)
        runCase ({ routing, 0.35f, false, false });
}

TEST (HVXCombFilterBankReference, DisplayFlagFollowsRunningRamps)
{
    // After a set-up the flag is raised; once every ramp has rested and the flag was read, frames
    // leave it down.
    HVXCombFilterBank bank;
    bank.prepare (48000.0f, 64.0f);
    setUp (bank, { Routing::loopFilters, 0.0f, false, true }, 900.0f);

    // exchange reads and lowers the flag in one step, which lets the next check see only what the
    // following frame raises.
    for (auto* comb : { &BankAccess::combA (bank), &BankAccess::combB (bank) })
        EXPECT_TRUE (comb->displayChanged.exchange (false));

    float l = 0.0f, r = 0.0f;
    bank.processSample (l, r);
    EXPECT_TRUE (BankAccess::combA (bank).displayChanged.exchange (false));

    // These frames outlast the ramps. The flags they raised are then lowered by hand, so that only
    // the 64 frames at rest can raise them again.
    for (int i = 0; i < 400; ++i)
        bank.processSample (l, r);

    BankAccess::combA (bank).displayChanged = false;
    BankAccess::combB (bank).displayChanged = false;

    for (int i = 0; i < 64; ++i)
        bank.processSample (l, r);

    EXPECT_FALSE (BankAccess::combA (bank).displayChanged.load());
    EXPECT_FALSE (BankAccess::combB (bank).displayChanged.load());
}

TEST (HVXCombFilterBankReference, BlockPathMatchesTheSampleBySamplePathBitForBit)
{
    // processBlock designs the ramping sections' frames ahead in runs (comb B's loop filters taking
    // comb A's runs where they step alike); its output, sections and combs must stay bit for bit
    // those of processSample frame by frame, with blocks shorter and longer than a run, for every
    // routing, with and without spread, and at both lane widths.
    const int lengths[] = { 64, 1, 31, 33, 100, 7, 64, 290, 32, 5 };

    for (const bool wide : { true, false })
    {
        // Lives through the whole body, so both banks are prepared and run under the same width.
        const varnel::test::ScopedLaneWidth width (wide);

        for (auto routing : allRoutings)
        {
            for (float spread : { 0.0f, 0.35f })
            {
                // Only one routing runs with the flange form, which is enough to take comb A's
                // feedforward path through processBlock.
                const Case c { routing, spread, routing == Routing::preFilterLoopFilters, true };
                SCOPED_TRACE (std::string (wide ? "wide" : "baseline") + " lanes, routing " + std::to_string ((int) routing)
                              + ", spread " + std::to_string (spread));

                auto plain = std::make_unique<HVXCombFilterBank>();
                auto blocked = std::make_unique<HVXCombFilterBank>();
                plain->prepare (48000.0f, 512.0f);
                blocked->prepare (48000.0f, 512.0f);
                juce::Random random (11);

                for (int block = 0; block < 40; ++block)
                {
                    // The hold lasts ten blocks, one pass through the lengths, or 627 frames. The
                    // flag test above has its ramps at rest within about 400 frames at this rate,
                    // so resting combs are covered too.
                    const int step = block < 20 ? block : (block < 30 ? 20 : block - 10);
                    const float cutoff = 150.0f * std::exp2 ((float) (step % 70) / 10.0f);
                    setUp (*plain, c, cutoff);
                    setUp (*blocked, c, cutoff);

                    const int length = lengths[(size_t) block % std::size (lengths)];
                    std::vector<float> left ((size_t) length), right ((size_t) length);

                    for (size_t i = 0; i < left.size(); ++i)
                    {
                        left[i] = random.nextFloat() - 0.5f;
                        right[i] = random.nextFloat() - 0.5f;
                    }

                    auto expectedLeft = left, expectedRight = right;

                    for (size_t i = 0; i < left.size(); ++i)
                        plain->processSample (expectedLeft[i], expectedRight[i]);

                    blocked->processBlock (left.data(), right.data(), length);

                    for (size_t i = 0; i < left.size(); ++i)
                    {
                        ASSERT_EQ (bits (left[i]), bits (expectedLeft[i])) << "block " << block << ", frame " << i;
                        ASSERT_EQ (bits (right[i]), bits (expectedRight[i])) << "block " << block << ", frame " << i;
                    }

                    // Sections are compared as well as the output, since a coefficient that is out
                    // of step could stay hidden in the audio until a later block.
                    for (size_t k = 0; k < HVXCombFilterBank::numSections; ++k)
                    {
                        const auto& a = BankAccess::sections (*blocked)[k];
                        const auto& b = BankAccess::sections (*plain)[k];
                        ASSERT_EQ (a.leftCoefficients(), b.leftCoefficients()) << "block " << block << ", section " << k;
                        ASSERT_EQ (a.rightCoefficients(), b.rightCoefficients()) << "block " << block << ", section " << k;
                        ASSERT_EQ (a.needsUpdate(), b.needsUpdate()) << "block " << block << ", section " << k;
                    }

                    EXPECT_EQ (BankAccess::combA (*blocked).writeIndex, BankAccess::combA (*plain).writeIndex);
                    EXPECT_EQ (bits (BankAccess::combB (*blocked).lastFeedback.load()), bits (BankAccess::combB (*plain).lastFeedback.load()));
                }
            }
        }
    }
}
