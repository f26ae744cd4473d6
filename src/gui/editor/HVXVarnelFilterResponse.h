#pragma once

#include "gui/editor/HVXResponseCurve.h"
#include "gui/foundation/HVXCachedLayer.h"
#include "gui/foundation/HVXComponent.h"
#include "gui/response/HVXVarnelFilterResponse_XOverHandle.h"

#include <functional>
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
// otherwise only when something it draws changed. It reads the node only through what the node
// publishes for views (atomics, the per-block snapshot, shared references to the engine objects),
// so the audio thread never waits for it and a release of the node never frees what it reads.
//
// What else it shows changes only with the controls. So a frame paints the spectra and draws the
// rest from pictures kept at the
// device's resolution: what lies behind the display (the panel's artwork, its neighbours' shadows),
// which the display paints itself, opaque to the window, so that the window paints nothing behind
// it; the curves with their fills and the shaded low band; the crossover line with its grip. Each
// picture is painted anew only when what it shows, its size or the editor's scale changed.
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
    void enablementChanged() override;

    // Something that lies behind the display changed how it looks (the view's controls were
    // enabled or disabled): the next frame paints the backdrop anew.
    void invalidateBackdrop() noexcept;

    // The crossover handle's double-click: LowCrossoverFreq back to its default, without a gesture.
    void resetCrossoverToDefault();

    XYPad& getXYPad() noexcept { return *xyPad; }
    HVXVarnelFilterResponse_XOverHandle& getCrossoverHandle() noexcept { return *crossoverHandle; }
    const HVXResponseCurve& getCurve() const noexcept { return curve; }
    bool isCrossoverVisible() const noexcept { return crossoverVisible; }
    const juce::Path& getCrossoverLinePath() const noexcept { return crossoverLinePath; }
    // Pictures a frame draws: the left curve's fill (its strokes are pictures of their own, painted
    // anew with it), what lies behind the display, and that with the input spectrum over it.
    const HVXCachedLayer& getCurveLayer() const noexcept { return curveFillLayer; }
    const HVXCachedLayer& getBackdropLayer() const noexcept { return backdropLayer; }
    const HVXCachedLayer& getBaseLayer() const noexcept { return baseLayer; }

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

    // Opaque to the window while the display paints its own backdrop: enabled (not faded) and
    // with a backdrop it can paint that covers every pixel.
    void updateOpacity();

    // What lies behind the display with the input spectrum over it, in one opaque picture painted
    // anew when that spectrum or the backdrop changed; then the output spectrum's stroke and fill,
    // each a picture painted anew when that spectrum changed.
    static bool paintsFromPictures (juce::Graphics& g);
    void paintDirectly (juce::Graphics& g, bool prepared);
    HVXCachedLayer::Coverage backdropLayerCoverage() const;
    void paintBase (juce::Graphics& g, bool prepared);
    void paintOutputSpectrum (juce::Graphics& g);
    // The curves, their fills and the low band, from their pictures.
    void paintResponse (juce::Graphics& g);

    // A painter of the shape clipped in the picture, so that drawing the picture blends each pixel
    // as painting the shape inside the display's outline would.
    template <typename Painter>
    auto insideOutline (Painter paintShape) const
    {
        return [this, paintShape] (juce::Graphics& layer) {
            layer.reduceClipRegion (clipPath);
            paintShape (layer);
        };
    }
    juce::Rectangle<int> curveLayerArea() const;
    juce::Rectangle<int> lowBandArea() const;

    void paintSpectra (juce::Graphics& g);
    static void strokeSpectrum (juce::Graphics& g, const juce::Path& spectrum);
    static void fillSpectrum (juce::Graphics& g, const juce::Path& spectrum, float top, float height);
    void paintCurveStroke (juce::Graphics& g, const juce::Path& curvePath);
    void paintCurveFill (juce::Graphics& g, const juce::Path& curvePath);
    void paintLowBand (juce::Graphics& g);
    void paintCrossoverLine (juce::Graphics& g);
    void paintCrossoverGrip (juce::Graphics& g);
    void paintCrossoverTab (juce::Graphics& g);

    // The part of the display the crossover line and its grip can touch.
    juce::Rectangle<int> crossoverLineArea() const;

    // Reports this display to an analyser, remembering which one it asked, so that it can take
    // the request back when it goes away or hides.
    void reportToAnalyzers (bool showing);
    void withdrawSpectrumRequests();
    void forgetSpectra() noexcept;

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

    // What the pictures were painted with: the spectra's analysers, the curve by its count of
    // computations and whether the display is enabled (the curves show only then), the low band's
    // end.
    struct SpectrumSource
    {
        bool prepared = false;
        const HVXFrequencyAnalyzer* analyzer = nullptr;

        bool operator== (const SpectrumSource&) const = default;
    };

    struct CurveContent
    {
        int curveVersion = -1;
        bool enabled = false;

        bool operator== (const CurveContent&) const = default;
    };

    struct LowBandContent
    {
        bool shown = false;
        float end = 0.0f;

        bool operator== (const LowBandContent&) const = default;
    };

    HVXCachedLayer backdropLayer, baseLayer;
    HVXCachedLayer outputStrokeLayer { HVXCachedLayer::Coverage::sparse }, outputFillLayer;
    HVXCachedLayer curveStrokeLayer { HVXCachedLayer::Coverage::sparse }, rightCurveStrokeLayer { HVXCachedLayer::Coverage::sparse };
    HVXCachedLayer curveFillLayer, rightCurveFillLayer, lowBandLayer;
    HVXCachedLayer crossoverLineLayer { HVXCachedLayer::Coverage::sparse }, crossoverGripLayer { HVXCachedLayer::Coverage::sparse };
    SpectrumSource baseSource, outputSource;
    juce::Path outputOutline;
    float outputOutlineTop = 0.0f, outputOutlineHeight = 0.0f;
    CurveContent curveContent;
    LowBandContent lowBandContent;
    bool curvesDiffer = false;
    juce::Rectangle<float> crossoverLayerLine;

    // The analysers this display last reported to; a prepare of the node makes new ones.
    std::weak_ptr<HVXFrequencyAnalyzer> reportedInput, reportedOutput;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXVarnelFilterResponse)
};
