#pragma once

#include "dsp/HVXMultiBandBank.h"
#include "dsp/HVXVarnelFilter.h"
#include "plugin/HVXVarnelFilterNode.h"

#include <juce_graphics/juce_graphics.h>

#include <utility>
#include <vector>

// The curve engine of the response display: the magnitude response of the filter node as it is set
// at this moment, left and right apart, on the display's frequency axis (HVXDisplayFrequencyScale,
// 6 Hz at the left edge to 22000 Hz at the right) and its level scale (+36 dB at the top, 0 dB at
// 9/16 of the height, -28 dB at the bottom).
//
// It never touches what the audio thread runs. While blocks run, each recomputation copies the
// node's live engine and crossover bank into display copies of its own (through their copyFrom,
// which reads what the audio thread publishes without making it wait) and evaluates those with the
// engines' response evaluators; it recomputes only when a change flag of the live objects, the
// published mix value, the low band's state or an empty curve asks for it, so a settled frame costs
// a snapshot read and a few flag tests.
//
// When no block has run since the last frame (no audio device, a host that stops calling the
// processor, a node that is not prepared), the live objects cannot show a change of the controls.
// Then a change of the controls sets an engine and a bank of the display's own up from the
// controls, through the node's set-up (the one its blocks run), at the display's rate, and the
// curve is evaluated from those in the same way. The first frame with blocks again recomputes from
// the live objects.
//
// Message thread only.
class HVXResponseCurve
{
public:
    // Curve points per pixel at the low and at the high end of the axis.
    struct Density
    {
        float low = 0.0f;
        float high = 0.0f;

        bool operator== (const Density&) const = default;
    };

    // The densities by engine: more points where a response has more detail (the comb's teeth, the
    // phaser's notches).
    static Density densityForEngine (HVXFilterEngine engine) noexcept;

    HVXResponseCurve();
    ~HVXResponseCurve();

    // One display frame for a display of the given size: rebuilds the point list when the engine's
    // density asks for it and recomputes the curve when something changed, from the live objects
    // while blocks run, else from the controls. Answers whether it recomputed.
    bool refresh (HVXVarnelFilterNode& node, int width, int height);

    // Whether the curve on show was computed from the controls rather than the live objects, and
    // the controls it was computed from.
    bool isDrawnFromControls() const noexcept { return drawnFromControls; }
    const HVXVarnelFilterNode::ControlSettings& getDrawnControls() const noexcept { return drawnControls; }

    // Keeps the point list consistent with the density of `engine` for a display `width` pixels
    // wide: rebuilt only when the density differs from the list's or the list is empty.
    void rebuildCurvePoints (HVXFilterEngine engine, int width);

    // Whether this frame must recompute, tested in order: the mix value, the low band, the live
    // filter's change flags, the crossover bank's change flags, an empty curve. Reads the flags
    // without clearing them.
    bool curveNeedsUpdate (HVXVarnelFilterNode& node, const HVXVarnelFilterNode::DisplaySnapshot& snapshot,
                           const HVXVarnelFilter& liveFilter, const HVXMultiBandBank& liveBank) const;

    // Clears the live objects' change flags (before copying, so a change arriving during the copy
    // is seen in a later frame), copies the live objects and evaluates every point with the mix and
    // low band of `snapshot`, then builds both paths for a display `height` pixels high.
    void updateCurve (const HVXVarnelFilterNode::DisplaySnapshot& snapshot, const HVXVarnelFilter& liveFilter,
                      const HVXMultiBandBank& liveBank, int height);

    // The display copies: the whole top filter, with every smoothed value frozen where the live one
    // stands; the crossover bank as one crossover with the live sections' coefficients.
    static void copyLiveFilter (const HVXVarnelFilter& liveFilter, HVXVarnelFilter& copy);
    static void copyLiveCrossoverBank (const HVXMultiBandBank& liveBank, HVXMultiBandBank& copy);

    // The y position of a linear magnitude on a display `height` pixels high; zero, negative and
    // non-finite magnitudes sit at -100 dB, just below the bottom edge.
    static float magnitudeToY (float magnitude, float height) noexcept;

    // The engine response of the display copy at one frequency (1 for an engine it does not know).
    void evaluateEngine (float frequency, std::complex<float>& left, std::complex<float>& right) const noexcept;

    const HVXVarnelFilter& getFilterCopy() const noexcept { return filterCopy; }

    // The point list: x in pixels (the position after the step, so the first point sits at 1 / d0)
    // and frequency in Hz.
    std::vector<std::pair<float, float>> curvePoints;
    Density pointDensity;
    std::vector<float> leftMagnitudes, rightMagnitudes;
    juce::Path leftCurvePath, rightCurvePath;

    // The mix value and the low band's state the curve was last computed with.
    float displayedMixValue = -1.0f;
    bool displayedLowBandActive = false;

    // How many times the curve has been recomputed.
    int numUpdates = 0;

private:
    // Persistent copies: copying into them allocates only when the live rate or delay lines change.
    HVXVarnelFilter filterCopy;
    HVXMultiBandBank bankCopy;

    // The controls' engine and bank, set up on the message thread when no block shows a change.
    HVXVarnelFilter controlsFilter;
    HVXMultiBandBank controlsBank;
    juce::AudioBuffer<float> settleScratch;

    HVXVarnelFilterNode::ControlSettings latestControls, drawnControls;
    bool hasSeenControls = false;
    bool controlsChangePending = false;
    bool drawnFromControls = false;
    // The node's block count at the previous frame; a different count means blocks ran since.
    std::uint64_t blocksAtLastFrame = 0;

    // Answers whether the live objects could be read; `recomputed` tells whether the curve was
    // computed anew from them.
    bool refreshFromLiveObjects (HVXVarnelFilterNode& node, int width, int height, bool& recomputed);
    void updateCurveFromControls (HVXVarnelFilterNode& node, int width, int height);
    void takeChangeFlags (const HVXVarnelFilter& liveFilter, const HVXMultiBandBank& liveBank);
    void evaluatePlain (float wet);
    void evaluateWithCrossover (float wet);
    void buildPaths (float height);

    JUCE_DECLARE_NON_COPYABLE (HVXResponseCurve)
};
