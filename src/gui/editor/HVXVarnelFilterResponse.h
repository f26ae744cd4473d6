#pragma once

#include "gui/editor/HVXResponseCurve.h"
#include "gui/foundation/HVXComponent.h"
#include "gui/response/HVXVarnelFilterResponse_XOverHandle.h"

#include <memory>

class HVXFrequencyAnalyzer;
class HVXParameter;
class HVXVarnelFilterNode;

// The live picture in the middle of the filter view: the input and output spectra of the filter
// node as grey shapes, the left and right magnitude responses as purple curves over a fading
// fill, and, while the low band is split off, the shaded low band with its crossover line, grip
// and draggable handle (with a tab showing the crossover frequency while the handle is hovered or
// dragged). The cutoff/resonance pad covers the whole display.
//
// Once the filter view has bound it, a per-frame callback drives it on its own: it asks the
// node's analysers for spectra, lets the curve engine recompute when something changed, places
// the crossover line and repaints: in every frame while the node is prepared (the spectra move),
// otherwise only when something it draws changed. It reads the node only through what the node publishes for
// views (atomics, the per-block snapshot, shared references to the engine objects), so the audio
// thread never waits for it and a release of the node never frees what it reads.
//
// Message thread only.
class HVXVarnelFilterResponse : public HVXComponent,
                                private HVXVarnelFilterResponse_XOverHandle::Owner
{
public:
    class XYPad;

    static constexpr float cornerSize = 7.0f;
    static constexpr int handleWidth = 20;

    explicit HVXVarnelFilterResponse (HVXProcessorInterface* processor);
    ~HVXVarnelFilterResponse() override;

    // Binds the display to the node it shows and the crossover parameter its handle moves; the
    // filter view then binds the pad and switches the frame callback on.
    void bindToNode (HVXVarnelFilterNode* filterNode, HVXParameter* lowCrossoverParameter);

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void vBlankCallback() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    // The crossover handle's double-click: LowCrossoverFreq back to its default, without a gesture.
    void resetCrossoverToDefault();

    XYPad& getXYPad() noexcept { return *xyPad; }
    HVXVarnelFilterResponse_XOverHandle& getCrossoverHandle() noexcept { return *crossoverHandle; }
    const HVXResponseCurve& getCurve() const noexcept { return curve; }
    bool isCrossoverVisible() const noexcept { return crossoverVisible; }
    const juce::Path& getCrossoverLinePath() const noexcept { return crossoverLinePath; }

    // Places the crossover line and handle from the node's low-band state.
    void updateCrossoverLine();

private:
    int getDisplayWidth() const override { return getWidth(); }
    int getDisplayHeight() const override { return getHeight(); }
    HVXParameter* getCrossoverParameter() const override { return crossoverParameter; }
    bool hasFilterNode() const override { return node != nullptr; }

    // What the picture shows besides the spectra and the curve: while none of it changes and no
    // block runs, the display need not repaint.
    struct DrawnState
    {
        bool prepared = false;
        bool enabled = false;
        juce::Rectangle<int> size;
        bool crossoverVisible = false;
        juce::Rectangle<float> crossoverLine;
        bool crossoverTabShown = false;

        bool operator== (const DrawnState&) const = default;
    };

    DrawnState currentDrawnState() const;

    void paintSpectra (juce::Graphics& g);
    void paintCurves (juce::Graphics& g);
    void paintLowBand (juce::Graphics& g);
    void paintCrossoverTab (juce::Graphics& g);

    // Reports this display to an analyser, remembering which one it asked, so that it can take
    // the request back when it goes away or hides.
    void reportToAnalyzers (bool showing);
    void withdrawSpectrumRequests();

    juce::Path clipPath;
    juce::Path crossoverLinePath;
    juce::ColourGradient curveFillGradient;
    HVXParameter* crossoverParameter = nullptr;
    bool crossoverVisible = false;
    HVXVarnelFilterNode* node = nullptr;

    std::unique_ptr<XYPad> xyPad;
    std::unique_ptr<HVXVarnelFilterResponse_XOverHandle> crossoverHandle;
    HVXResponseCurve curve;
    DrawnState lastDrawnState;

    // The analysers this display last reported to; a prepare of the node makes new ones.
    std::weak_ptr<HVXFrequencyAnalyzer> reportedInput, reportedOutput;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXVarnelFilterResponse)
};
