/*
 * Turns the filter's state into two level-over-frequency paths, one for the left and one for the
 * right channel. refresh is the entry for each frame: it prefers the live objects if audio blocks
 * ran since the last frame, and otherwise draws from the control values when these changed. Both
 * routes first call rebuildCurvePoints, which sizes the point and magnitude lists alike, and then
 * updateCurve. That clears change flags, copies the filter and, if active, the crossover bank,
 * evaluates the copies at each point and builds the paths.
 */
#include "gui/editor/HVXResponseCurve.h"

#include "foundation/HVXFilterEngine.h"
#include "gui/response/HVXDisplayFrequencyScale.h"
#include "gui/response/HVXMorphFilterResponse.h"
#include "gui/response/HVXPhaserFilterResponse.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

namespace
{
using Complex = std::complex<float>;

// Level scale: +36 dB on the top edge, 0 dB at 9/16 of the height (each 12 dB is 3/16), and
// anything far below the bottom edge parked just beneath it.
constexpr float topLevelDb = 36.0f;
// Unstretched, the height would run from +36 to -36 dB. The stretch of 1.125 pushes the lower part
// out of view, so the bottom edge is at -28 dB: 1.125 * (1 - 8 / 72) = 1.
constexpr float levelSpanDb = 72.0f;
constexpr float scaleStretch = 1.125f;
// Silence has no finite level in decibels, so it gets this one.
constexpr float floorDb = -100.0f;
constexpr float lowestY = -0.01f;
constexpr float highestY = 1.01f;

// The paths start and end outside the display so their fill closes off-screen.
constexpr float pathMargin = 5.0f;

// The crossover bank's change flags are raised by the audio thread and cleared only by the
// display. The bank is shared with the display as const, but these flags exist for exactly this
// exchange.
bool takeFlag (const std::atomic<bool>& flag) noexcept
{
    return const_cast<std::atomic<bool>&> (flag).exchange (false, std::memory_order_acq_rel);
}

bool peekFlag (const std::atomic<bool>& flag) noexcept
{
    return flag.load (std::memory_order_acquire);
}

template <typename Visit>
bool anyBankFlag (const HVXMultiBandBank& bank, Visit&& visit)
{
    // The visit stands left of the || below so that it runs for every flag even after one was set;
    // swapped, takeFlag would leave later flags raised.
    bool any = false;

    for (const auto* crossover : bank.crossovers)
        for (const auto* flag : { &crossover->lowPass.coefficientsChangedFlag(), &crossover->highPass.coefficientsChangedFlag(),
                                  &crossover->bandAllPass.coefficientsChangedFlag(), &crossover->dryAllPass.coefficientsChangedFlag() })
            any = visit (*flag) || any;

    return any;
}

float hypotOf (Complex value) noexcept
{
    return std::hypot (value.real(), value.imag());
}
} // namespace

//==============================================================================
HVXResponseCurve::Density HVXResponseCurve::densityForEngine (HVXFilterEngine engine) noexcept
{
    // Points per pixel at the left and right ends of the axis; rebuildCurvePoints blends between
    // them.
    switch (engine)
    {
        case HVXFilterEngine::Comb: return { 4.0f, 8.0f };
        case HVXFilterEngine::Phaser: return { 2.0f, 4.0f };
        case HVXFilterEngine::Cascade:
        case HVXFilterEngine::Morph: break;
    }

    return { 1.0f, 4.0f };
}

HVXResponseCurve::HVXResponseCurve()
{
    bankCopy.resetCrossovers();
}

HVXResponseCurve::~HVXResponseCurve() = default;

bool HVXResponseCurve::refresh (HVXVarnelFilterNode& node, int width, int height)
{
    const auto controls = node.readControlSettings();

    // The first call counts as a change, so a curve appears even if no audio has run yet.
    if (! hasSeenControls || ! (controls == latestControls))
        controlsChangePending = true;

    latestControls = controls;
    hasSeenControls = true;

    const auto blocks = node.getNumBlocksProcessed();
    const bool blocksRan = blocks != blocksAtLastFrame;
    blocksAtLastFrame = blocks;

    bool recomputed = false;

    // Without new blocks the live objects aren't consulted, so a control moved while audio is
    // stopped is drawn from the control values instead. The same happens when blocks ran but the
    // live objects could not be read.
    if (blocksRan && refreshFromLiveObjects (node, width, height, recomputed))
    {
        // The live objects will show any change of the controls themselves.
        controlsChangePending = false;
        return recomputed;
    }

    if (! controlsChangePending)
        return false;

    controlsChangePending = false;
    updateCurveFromControls (node, width, height);
    return true;
}

bool HVXResponseCurve::refreshFromLiveObjects (HVXVarnelFilterNode& node, int width, int height, bool& recomputed)
{
    // Shared references: a release of the node meanwhile cannot free what is read here.
    const auto liveFilter = node.getFilterForDisplay();
    const auto liveBank = node.getCrossoverBankForDisplay();
    HVXVarnelFilterNode::DisplaySnapshot snapshot;

    if (liveFilter == nullptr || liveBank == nullptr || ! node.readDisplaySnapshot (snapshot))
        return false;

    rebuildCurvePoints (liveFilter->getEngine(), width);

    // A curve from the controls is replaced as soon as the live objects can be read.
    if (! drawnFromControls && ! curveNeedsUpdate (node, snapshot, *liveFilter, *liveBank))
        return true;

    // Cleared before the curve is computed, so a change raised during that work stays flagged for
    // a later frame.
    node.crossoverChanged.exchange (false, std::memory_order_acq_rel);
    updateCurve (snapshot, *liveFilter, *liveBank, height);
    drawnFromControls = false;
    recomputed = true;
    return true;
}

// Sets up a private filter and bank from the controls and runs them through the same updateCurve
// as the live ones. The flags cleared there belong to these private objects, so the node's own
// stay raised.
void HVXResponseCurve::updateCurveFromControls (HVXVarnelFilterNode& node, int width, int height)
{
    const auto& controls = latestControls;
    HVXVarnelFilterNode::setUpDisplayEngine (controls, node.getDisplaySampleRate(), controlsFilter, controlsBank,
                                             settleScratch);

    // What a block would publish for these controls.
    HVXVarnelFilterNode::DisplaySnapshot snapshot;
    snapshot.mode = controls.mode;
    snapshot.engine = controlsFilter.getEngine();
    snapshot.crossoverActive = controls.lowBandActive;
    snapshot.crossoverFrequency = controls.crossoverFrequency;
    snapshot.lastWet = controls.dryWet;
    snapshot.dryWet = controls.dryWet;

    rebuildCurvePoints (snapshot.engine, width);
    updateCurve (snapshot, controlsFilter, controlsBank, height);
    drawnControls = controls;
    drawnFromControls = true;
}

void HVXResponseCurve::rebuildCurvePoints (HVXFilterEngine engine, int width)
{
    const auto density = densityForEngine (engine);

    if (density == pointDensity && ! curvePoints.empty())
        return;

    pointDensity = density;
    curvePoints.clear();

    // A display with no width yet has no axis; its list stays empty and the next frame tries again.
    if (width > 0)
    {
        const auto w = (float) width;
        float x = 0.0f;

        // The step shrinks as density grows towards the right. With densities 1 and 4, share 0
        // steps 1 pixel, share 0.5 steps 1 / 2.5 = 0.4 and share 1 steps 0.25. The last point
        // lands beyond the right edge, since the loop ends after passing it.
        do
        {
            const float n = HVXDisplayFrequencyScale::positionToSpanShare (x / w);
            const float frequency = HVXDisplayFrequencyScale::spanShareToFrequency (n);
            x += 1.0f / (density.low + n * (density.high - density.low));

            // The position after the step: the first point sits at 1 / d0 with 6 Hz.
            curvePoints.emplace_back (x, frequency);
        } while (x <= w);
    }

    leftMagnitudes.resize (curvePoints.size(), 0.0f);
    rightMagnitudes.resize (curvePoints.size(), 0.0f);
}

bool HVXResponseCurve::curveNeedsUpdate (HVXVarnelFilterNode& node, const HVXVarnelFilterNode::DisplaySnapshot& snapshot,
                                         const HVXVarnelFilter& liveFilter, const HVXMultiBandBank& liveBank) const
{
    // Written as a negated equality so that a NaN on either side also asks for an update.
    if (! (snapshot.lastWet == displayedMixValue))
        return true;

    // Flags are just peeked at here; updateCurve and its caller clear them once a redraw is
    // certain.
    if (peekFlag (node.crossoverChanged) || snapshot.crossoverActive != displayedLowBandActive)
        return true;

    if (liveFilter.hasDisplayChange() || anyBankFlag (liveBank, peekFlag))
        return true;

    // A path with only its start point has never been computed.
    return leftCurvePath.getLength() <= 0.0f;
}

void HVXResponseCurve::updateCurve (const HVXVarnelFilterNode::DisplaySnapshot& snapshot, const HVXVarnelFilter& liveFilter,
                                    const HVXMultiBandBank& liveBank, int height)
{
    ++numUpdates;

    leftCurvePath.clear();
    rightCurvePath.clear();
    leftCurvePath.startNewSubPath (-pathMargin, (float) height + pathMargin);
    rightCurvePath.startNewSubPath (-pathMargin, (float) height + pathMargin);

    // Flags go down before the copies are taken: a change that arrives while copying raises its
    // flag again and brings another update. The other order could clear the flag of a change that
    // the copy missed.
    takeChangeFlags (liveFilter, liveBank);
    displayedMixValue = snapshot.lastWet;
    displayedLowBandActive = snapshot.crossoverActive;

    copyLiveFilter (liveFilter, filterCopy);

    if (snapshot.crossoverActive)
    {
        copyLiveCrossoverBank (liveBank, bankCopy);
        evaluateWithCrossover (snapshot.dryWet);
    }
    else
    {
        evaluatePlain (snapshot.dryWet);
    }

    buildPaths ((float) height);
}

void HVXResponseCurve::takeChangeFlags (const HVXVarnelFilter& liveFilter, const HVXMultiBandBank& liveBank)
{
    liveFilter.consumeDisplayChange();
    anyBankFlag (liveBank, takeFlag);
}

void HVXResponseCurve::copyLiveFilter (const HVXVarnelFilter& liveFilter, HVXVarnelFilter& copy)
{
    copy.copyFrom (liveFilter);
}

void HVXResponseCurve::copyLiveCrossoverBank (const HVXMultiBandBank& liveBank, HVXMultiBandBank& copy)
{
    copy.resetCrossovers();
    copy.numBands.store (liveBank.numBands.load (std::memory_order_relaxed), std::memory_order_relaxed);
    copy.numActiveCrossovers.store (liveBank.numActiveCrossovers.load (std::memory_order_relaxed), std::memory_order_relaxed);

    const int count = std::min (liveBank.crossovers.size(), copy.crossovers.size());

    for (int j = 0; j < count; ++j)
    {
        const auto& live = *liveBank.crossovers[j];
        auto& own = *copy.crossovers[j];
        own.lowPass.copyFrom (live.lowPass);
        own.highPass.copyFrom (live.highPass);
        own.bandAllPass.copyFrom (live.bandAllPass);
        own.dryAllPass.copyFrom (live.dryAllPass);
    }
}

float HVXResponseCurve::magnitudeToY (float magnitude, float height) noexcept
{
    float level = floorDb;

    // Zero, negative and NaN magnitudes fail the test and keep the floor.
    if (magnitude > 0.0f)
        level = std::max (20.0f * std::log10 (magnitude), floorDb);

    // Magnitude 1 is 0 dB: 1.125 * (1 - 36 / 72) = 0.5625 of the height. Magnitude 0.25 is about
    // -12 dB and gives 0.75. Levels above +36 dB stay on the top edge, and those below -36 dB take
    // 1.125, clamped to 1.01.
    const float b = level < -topLevelDb ? scaleStretch
                                        : scaleStretch * (1.0f - (std::min (level, topLevelDb) + topLevelDb) / levelSpanDb);

    return height * std::clamp (b, lowestY, highestY);
}

void HVXResponseCurve::evaluateEngine (float frequency, Complex& left, Complex& right) const noexcept
{
    // Every engine's evaluation writes both responses; the cascade multiplies its sections onto these.
    left = { 1.0f, 0.0f };
    right = { 1.0f, 0.0f };

    switch (filterCopy.getEngine())
    {
        case HVXFilterEngine::Cascade:
        {
            // Sections in series multiply: gains of 2 and 0.5 give 1. With no active section the
            // response stays 1, a flat 0 dB line. The count is capped at maxSections before it is
            // used as an index limit.
            const auto count = (size_t) std::min<uint64_t> (filterCopy.getNumActiveSections(), HVXVarnelFilter::maxSections);

            for (size_t i = 0; i < count; ++i)
            {
                Complex l, r;
                filterCopy.getSection (i).getComplexResponse (frequency, l, r);
                left *= l;
                right *= r;
            }

            break;
        }

        case HVXFilterEngine::Morph:
            HVXMorphFilterResponse::getComplexResponse (filterCopy.getMorphFilter(), frequency, left, right);
            break;

        case HVXFilterEngine::Comb:
            filterCopy.getCombBank().getResponse (frequency, left, right);
            break;

        case HVXFilterEngine::Phaser:
            HVXPhaserFilterResponse::getComplexResponse (filterCopy.getPhaser(), frequency, left, right);
            break;
    }
}

void HVXResponseCurve::evaluatePlain (float wet)
{
    // A response of magnitude 3 at half wet gives 0.5 * 3 + 0.5 = 2, about +6 dB.
    for (size_t i = 0; i < curvePoints.size(); ++i)
    {
        Complex left, right;
        evaluateEngine (curvePoints[i].second, left, right);

        // The plain mix works on magnitudes: what the display shows is the level, not the phase.
        leftMagnitudes[i] = wet * hypotOf (left) + (1.0f - wet);
        rightMagnitudes[i] = wet * hypotOf (right) + (1.0f - wet);
    }
}

// With one crossover the wet sum is low + high * engine and the dry part is the crossover's dry
// all-pass. Keeping phase matters: where both wet and dry are -1, half wet gives magnitude 1,
// while a dry part of plain 1 would cancel to 0. With no active crossover both stay 1 and the line
// is flat.
void HVXResponseCurve::evaluateWithCrossover (float wet)
{
    const int count = std::min (bankCopy.numActiveCrossovers.load (std::memory_order_relaxed), bankCopy.crossovers.size());

    for (size_t i = 0; i < curvePoints.size(); ++i)
    {
        const float f = curvePoints[i].second;

        // Band 0 bypasses the filter; band 1 is filtered; no band above it exists with one crossover.
        std::array<Complex, HVXMultiBandBank::maxActiveCrossovers + 1> bandsLeft, bandsRight;
        bandsLeft.fill ({ 1.0f, 0.0f });
        bandsRight.fill ({ 1.0f, 0.0f });
        Complex allPassLeft { 1.0f, 0.0f }, allPassRight { 1.0f, 0.0f };

        for (int j = 0; j < count && j < HVXMultiBandBank::maxActiveCrossovers; ++j)
        {
            const auto& crossover = *bankCopy.crossovers[j];
            Complex lowLeft, lowRight, highLeft, highRight, dryLeft, dryRight;
            crossover.lowPass.getComplexResponse (f, lowLeft, lowRight);
            crossover.highPass.getComplexResponse (f, highLeft, highRight);
            crossover.dryAllPass.getComplexResponse (f, dryLeft, dryRight);

            // Saved first, since the low-pass overwrites band j while band j + 1 needs what came
            // in before that low-pass.
            const auto priorLeft = bandsLeft[(size_t) j];
            const auto priorRight = bandsRight[(size_t) j];
            bandsLeft[(size_t) j] *= lowLeft;
            bandsRight[(size_t) j] *= lowRight;

            // Band j doesn't pass through the next crossover's split, so it takes that crossover's
            // all-pass instead, which keeps its phase in step with the bands that do.
            if (j + 1 < count)
            {
                Complex nextLeft, nextRight;
                bankCopy.crossovers[j + 1]->bandAllPass.getComplexResponse (f, nextLeft, nextRight);
                bandsLeft[(size_t) j] *= nextLeft;
                bandsRight[(size_t) j] *= nextRight;
            }

            bandsLeft[(size_t) j + 1] = priorLeft * highLeft;
            bandsRight[(size_t) j + 1] = priorRight * highRight;
            allPassLeft *= dryLeft;
            allPassRight *= dryRight;
        }

        Complex engineLeft, engineRight;
        evaluateEngine (f, engineLeft, engineRight);

        Complex sumLeft = bandsLeft[0], sumRight = bandsRight[0];

        if (count > 0)
        {
            sumLeft += bandsLeft[1] * engineLeft;
            sumRight += bandsRight[1] * engineRight;
        }

        // The dry signal runs through the same all-pass as the bands' sum, so the mix is complex.
        leftMagnitudes[i] = hypotOf (wet * sumLeft + (1.0f - wet) * allPassLeft);
        rightMagnitudes[i] = hypotOf (wet * sumRight + (1.0f - wet) * allPassRight);
    }
}

void HVXResponseCurve::buildPaths (float height)
{
    // No points means no first magnitude to read; the paths keep their start point alone, which
    // curveNeedsUpdate treats as not yet computed.
    if (curvePoints.empty())
        return;

    const auto yOf = [height] (float magnitude) { return magnitudeToY (magnitude, height); };

    const float leftY0 = yOf (leftMagnitudes[0]);
    // Equal magnitudes reuse the left height, which saves a logarithm per point when both sides
    // match.
    const float rightY0 = rightMagnitudes[0] == leftMagnitudes[0] ? leftY0 : yOf (rightMagnitudes[0]);
    const float x0 = curvePoints[0].first;

    // Rises along the left margin to the first level, then runs level to the first point, so the
    // outline's left side is off-screen.
    leftCurvePath.lineTo (-pathMargin, leftY0);
    leftCurvePath.lineTo (x0, leftY0);
    rightCurvePath.lineTo (-pathMargin, rightY0);
    rightCurvePath.lineTo (x0, rightY0);

    for (size_t i = 1; i < curvePoints.size(); ++i)
    {
        const float x = curvePoints[i].first;
        const float leftY = yOf (leftMagnitudes[i]);
        leftCurvePath.lineTo (x, leftY);
        rightCurvePath.lineTo (x, rightMagnitudes[i] == leftMagnitudes[i] ? leftY : yOf (rightMagnitudes[i]));
    }
}
