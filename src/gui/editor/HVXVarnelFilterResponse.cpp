#include "gui/editor/HVXVarnelFilterResponse.h"

#include "gui/editor/HVXVarnelFilterResponse_XYPad.h"
#include "dsp/analyser/HVXFrequencyAnalyzer.h"
#include "gui/foundation/HVXBackdrop.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/response/HVXDisplayFrequencyScale.h"
#include "params/HVXParameter.h"
#include "plugin/HVXVarnelFilterNode.h"

#include <cmath>

namespace
{
constexpr juce::uint8 curveFillAlpha = 0x80;
constexpr juce::uint8 spectrumFillAlpha = 0x80;
constexpr juce::uint8 lowBandTopAlpha = 0x2a;
constexpr juce::uint8 lowBandBottomAlpha = 0x55;
constexpr float lineThickness = 1.0f;
// How far a stroke's mitred joins may reach past the corner of its path before JUCE bevels them:
// three line thicknesses.
constexpr float strokeReach = 3.0f * lineThickness;

// The fill under a curve closes off-screen, so its edges never show.
constexpr float fillOvershoot = 5.0f;

// The grip in the middle of the crossover line.
constexpr float gripWidth = 5.0f;
constexpr float gripHeight = 22.0f;

// The crossover frequency tab in the top right corner, and the text on it.
constexpr int tabWidth = 58;
constexpr int tabTop = 12;
constexpr int tabHeight = 18;
constexpr float tabCornerSize = 8.0f;
constexpr int tabTextWidth = 50;

// Keeps the crossover line a pixel inside the display, where it is always visible.
constexpr float lineEdgeInset = 1.0f;

bool pathsDiffer (const juce::Path& a, const juce::Path& b)
{
    if (a.isUsingNonZeroWinding() != b.isUsingNonZeroWinding())
        return true;

    juce::Path::Iterator first (a), second (b);

    for (;;)
    {
        const bool moreFirst = first.next();
        const bool moreSecond = second.next();

        if (moreFirst != moreSecond)
            return true;

        if (! moreFirst)
            return false;

        if (first.elementType != second.elementType || first.x1 != second.x1 || first.y1 != second.y1
            || first.x2 != second.x2 || first.y2 != second.y2 || first.x3 != second.x3 || first.y3 != second.y3)
            return true;
    }
}

juce::Path closedForFill (juce::Path path, float width, float height)
{
    path.lineTo (width + 1.0f, height);
    path.lineTo (-fillOvershoot, height + fillOvershoot);
    path.closeSubPath();
    return path;
}
} // namespace

HVXVarnelFilterResponse::HVXVarnelFilterResponse (HVXProcessorInterface* processor)
    : HVXComponent (processor)
{
    auto& shadow = getShadow();
    const bool shadowWasOn = shadow.enabled || shadow.hideWhenOwnerDisabled;
    shadow.enabled = false;
    shadow.hideWhenOwnerDisabled = false;

    if (shadowWasOn)
        shadow.repaint();

    xyPad = std::make_unique<XYPad> (processor);
    addAndMakeVisible (*xyPad);

    // Above the pad: where the two overlap, the crossover takes the drag.
    crossoverHandle = std::make_unique<HVXVarnelFilterResponse_XOverHandle> (processor, static_cast<Owner&> (*this));
    crossoverHandle->onDoubleClick = [this] { resetCrossoverToDefault(); };
    addChildComponent (*crossoverHandle);
    crossoverHandle->setVisible (true);
}

HVXVarnelFilterResponse::~HVXVarnelFilterResponse()
{
    // The analysers would otherwise keep analysing for a view that no longer exists.
    withdrawSpectrumRequests();
    crossoverHandle.reset();
    xyPad.reset();
}

void HVXVarnelFilterResponse::bindToNode (HVXVarnelFilterNode* filterNode, HVXParameter* lowCrossoverParameter)
{
    if (node != filterNode)
        withdrawSpectrumRequests();

    node = filterNode;
    crossoverParameter = lowCrossoverParameter;
}

//==============================================================================
void HVXVarnelFilterResponse::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    clipPath.clear();
    clipPath.addRoundedRectangle (0.0f, 0.0f, w, h, cornerSize, cornerSize, false, false, true, true);
    getShadow().setShadowPath (clipPath);

    const auto fill = HVXPalette::purple2.withAlpha (curveFillAlpha);
    curveFillGradient = juce::ColourGradient (fill, 0.0f, 0.0f, fill.withAlpha ((juce::uint8) 0), 0.0f, h, false);

    crossoverHandle->setSize (handleWidth, getHeight());

    xyPad->setBounds (getLocalBounds());
    xyPad->clipPath = clipPath;
}

void HVXVarnelFilterResponse::paint (juce::Graphics& g)
{
    if (node == nullptr)
        return;

    const bool prepared = node->isNodePrepared();

    // Painted without the pictures, the analysers' outlines are read (and marked as seen) here: the
    // pictures read them afresh when they are drawn again.
    if (! paintsFromPictures (g))
    {
        forgetSpectra();
        paintDirectly (g, prepared);
        return;
    }

    if (isOpaque())
    {
        paintBase (g, prepared);

        if (prepared)
            paintOutputSpectrum (g);
        else
            outputSource = {}; // read afresh once the node is prepared again
    }
    else if (prepared)
    {
        forgetSpectra();
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (clipPath);
        paintSpectra (g);
    }

    paintResponse (g);
}

bool HVXVarnelFilterResponse::paintsFromPictures (juce::Graphics& g)
{
    // The pictures hold the software renderer's pixels. OpenGL draws shapes its own way (its
    // gradients are worked out in floating point), so through it the shapes are painted directly,
    // and only what lies behind the display, copied pixel for pixel either way, comes from its
    // picture.
    return dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext()) != nullptr;
}

void HVXVarnelFilterResponse::paintDirectly (juce::Graphics& g, bool prepared)
{
    if (isOpaque())
    {
        backdropLayer.setCoverage (backdropLayerCoverage());
        backdropLayer.draw (g, *this, getLocalBounds(), [this] (juce::Graphics& backdrop) { hvx::paintBackdrop (*this, backdrop); });
    }

    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (clipPath);

    if (prepared)
        paintSpectra (g);

    paintCurveStroke (g, curve.leftCurvePath);

    if (pathsDiffer (curve.leftCurvePath, curve.rightCurvePath))
        paintCurveStroke (g, curve.rightCurvePath);

    paintCurveFill (g, curve.leftCurvePath);
    paintCurveFill (g, curve.rightCurvePath);
    paintLowBand (g);
}

void HVXVarnelFilterResponse::paintBase (juce::Graphics& g, bool prepared)
{
    const auto input = node->getInputAnalyzer();

    if (const SpectrumSource source { prepared, input.get() };
        ! (source == baseSource) || (prepared && input != nullptr && input->hasNewSpectrumPath()))
    {
        baseLayer.invalidate();
        baseSource = source;
    }

    const auto backdropCoverage = backdropLayerCoverage();
    backdropLayer.setCoverage (backdropCoverage);
    baseLayer.setCoverage (backdropCoverage);

    baseLayer.draw (g, *this, getLocalBounds(), [this, prepared, input] (juce::Graphics& base) {
        backdropLayer.draw (base, *this, getLocalBounds(), [this] (juce::Graphics& backdrop) { hvx::paintBackdrop (*this, backdrop); });

        if (prepared && input != nullptr)
            insideOutline ([&input] (juce::Graphics& layer) {
                input->readSpectrumPath ([&layer] (const juce::Path& spectrum, float top, float height) {
                    fillSpectrum (layer, spectrum, top, height);
                });
            }) (base);
    });
}

HVXCachedLayer::Coverage HVXVarnelFilterResponse::backdropLayerCoverage() const
{
    return hvx::isBackdropOpaque (*this) ? HVXCachedLayer::Coverage::opaque : HVXCachedLayer::Coverage::transparent;
}

void HVXVarnelFilterResponse::paintOutputSpectrum (juce::Graphics& g)
{
    const auto output = node->getOutputAnalyzer();

    if (output == nullptr)
        return;

    // The outline is read (and marked as seen) once for both pictures.
    if (const SpectrumSource source { true, output.get() }; ! (source == outputSource) || output->hasNewSpectrumPath())
    {
        output->readSpectrumPath ([this] (const juce::Path& spectrum, float top, float height) {
            outputOutline = spectrum;
            outputOutlineTop = top;
            outputOutlineHeight = height;
        });

        outputStrokeLayer.invalidate();
        outputFillLayer.invalidate();
        outputSource = source;
    }

    const auto area = outputOutline.getBounds().expanded (strokeReach).getSmallestIntegerContainer().getIntersection (getLocalBounds());
    outputStrokeLayer.draw (g, *this, area, insideOutline ([this] (juce::Graphics& layer) { strokeSpectrum (layer, outputOutline); }));
    outputFillLayer.draw (g, *this, area, insideOutline ([this] (juce::Graphics& layer) {
                              fillSpectrum (layer, outputOutline, outputOutlineTop, outputOutlineHeight);
                          }));
}

void HVXVarnelFilterResponse::paintResponse (juce::Graphics& g)
{
    if (const CurveContent content { curve.numUpdates, isEnabled() }; ! (content == curveContent))
    {
        for (auto* layer : { &curveStrokeLayer, &rightCurveStrokeLayer, &curveFillLayer, &rightCurveFillLayer })
            layer->invalidate();

        curveContent = content;
        curvesDiffer = pathsDiffer (curve.leftCurvePath, curve.rightCurvePath);
    }

    if (const LowBandContent content { crossoverParameter != nullptr && crossoverVisible,
                                       crossoverLinePath.getBounds().getCentreX() };
        ! (content == lowBandContent))
    {
        lowBandLayer.invalidate();
        lowBandContent = content;
    }

    // Each shape in a picture of its own, drawn in the order they are painted in: so each pixel
    // blends as painting them one by one would. The right curve's stroke only where it differs from
    // the left one; both fills always, so where the two curves coincide the one picture is drawn
    // twice.
    const auto area = curveLayerArea();
    const auto& left = curve.leftCurvePath;
    const auto& right = curve.rightCurvePath;
    curveStrokeLayer.draw (g, *this, area, insideOutline ([this, &left] (juce::Graphics& layer) { paintCurveStroke (layer, left); }));

    if (curvesDiffer)
        rightCurveStrokeLayer.draw (g, *this, area, insideOutline ([this, &right] (juce::Graphics& layer) { paintCurveStroke (layer, right); }));

    const auto leftFill = insideOutline ([this, &left] (juce::Graphics& layer) { paintCurveFill (layer, left); });
    curveFillLayer.draw (g, *this, area, leftFill);

    if (curvesDiffer)
        rightCurveFillLayer.draw (g, *this, area, insideOutline ([this, &right] (juce::Graphics& layer) { paintCurveFill (layer, right); }));
    else
        curveFillLayer.draw (g, *this, area, leftFill);

    lowBandLayer.draw (g, *this, lowBandArea(), insideOutline ([this] (juce::Graphics& layer) { paintLowBand (layer); }));
}

juce::Rectangle<int> HVXVarnelFilterResponse::curveLayerArea() const
{
    if (! isEnabled() || curve.leftCurvePath.isEmpty())
        return {};

    // The fills reach from the curves' highest point down past the bottom edge.
    const auto top = juce::jmin (curve.leftCurvePath.getBounds().getY(), curve.rightCurvePath.getBounds().getY()) - strokeReach;
    return juce::Rectangle<float> (0.0f, top, (float) getWidth(), (float) getHeight() - top)
        .getSmallestIntegerContainer()
        .getIntersection (getLocalBounds());
}

juce::Rectangle<int> HVXVarnelFilterResponse::lowBandArea() const
{
    if (crossoverParameter == nullptr || ! crossoverVisible)
        return {};

    const auto end = crossoverLinePath.getBounds().getCentreX();
    return juce::Rectangle<float> (0.0f, 0.0f, end, (float) getHeight()).getSmallestIntegerContainer().getIntersection (getLocalBounds());
}

void HVXVarnelFilterResponse::paintSpectra (juce::Graphics& g)
{
    // One analyser lock at a time, the input's first: its outline filled, the output's stroked and
    // filled.
    if (const auto input = node->getInputAnalyzer())
        input->readSpectrumPath ([&g] (const juce::Path& spectrum, float top, float height) { fillSpectrum (g, spectrum, top, height); });

    if (const auto output = node->getOutputAnalyzer())
        output->readSpectrumPath ([&g] (const juce::Path& spectrum, float top, float height) {
            strokeSpectrum (g, spectrum);
            fillSpectrum (g, spectrum, top, height);
        });
}

void HVXVarnelFilterResponse::strokeSpectrum (juce::Graphics& g, const juce::Path& spectrum)
{
    g.setColour (HVXPalette::grey5);
    g.strokePath (spectrum, juce::PathStrokeType (lineThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void HVXVarnelFilterResponse::fillSpectrum (juce::Graphics& g, const juce::Path& spectrum, float top, float height)
{
    // Over the extent of the view the analyser built the outline for.
    const auto colour = HVXPalette::grey5.withAlpha (spectrumFillAlpha);
    g.setGradientFill (juce::ColourGradient (colour, 0.0f, top, colour.withAlpha ((juce::uint8) 0), 0.0f, top + height, false));
    g.fillPath (spectrum);
}

void HVXVarnelFilterResponse::paintCurveStroke (juce::Graphics& g, const juce::Path& curvePath)
{
    // A disabled display (or a disabled ancestor: the whole face while a popup has it) shows no
    // response, but still the spectra.
    if (! isEnabled() || curve.leftCurvePath.isEmpty())
        return;

    g.setColour (HVXPalette::purple2);
    g.strokePath (curvePath, juce::PathStrokeType (lineThickness));
}

void HVXVarnelFilterResponse::paintCurveFill (juce::Graphics& g, const juce::Path& curvePath)
{
    if (! isEnabled() || curve.leftCurvePath.isEmpty())
        return;

    g.setGradientFill (curveFillGradient);
    g.fillPath (closedForFill (curvePath, (float) getWidth(), (float) getHeight()));
}

void HVXVarnelFilterResponse::paintLowBand (juce::Graphics& g)
{
    if (crossoverParameter == nullptr || ! crossoverVisible)
        return;

    const auto h = (float) getHeight();
    g.setGradientFill (juce::ColourGradient (HVXPalette::grey7.withAlpha (lowBandTopAlpha), 0.0f, 0.0f,
                                             HVXPalette::grey10.withAlpha (lowBandBottomAlpha), 0.0f, h, false));
    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, crossoverLinePath.getBounds().getCentreX(), h));
}

void HVXVarnelFilterResponse::paintOverChildren (juce::Graphics& g)
{
    if (crossoverParameter == nullptr || ! crossoverVisible)
        return;

    if (! paintsFromPictures (g))
    {
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (clipPath);
        paintCrossoverLine (g);
        paintCrossoverGrip (g);

        if (crossoverHandle->isMouseOverOrDragging (false))
            paintCrossoverTab (g);

        return;
    }

    if (const auto line = crossoverLinePath.getBounds(); line != crossoverLayerLine)
    {
        crossoverLineLayer.invalidate();
        crossoverGripLayer.invalidate();
        crossoverLayerLine = line;
    }

    const auto area = crossoverLineArea();
    crossoverLineLayer.draw (g, *this, area, insideOutline ([this] (juce::Graphics& layer) { paintCrossoverLine (layer); }));
    crossoverGripLayer.draw (g, *this, area, insideOutline ([this] (juce::Graphics& layer) { paintCrossoverGrip (layer); }));

    if (crossoverHandle->isMouseOverOrDragging (false))
    {
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (clipPath);
        paintCrossoverTab (g);
    }
}

void HVXVarnelFilterResponse::paintCrossoverLine (juce::Graphics& g)
{
    g.setColour (HVXPalette::grey1);
    g.strokePath (crossoverLinePath, juce::PathStrokeType (lineThickness));
}

void HVXVarnelFilterResponse::paintCrossoverGrip (juce::Graphics& g)
{
    const auto centre = crossoverLinePath.getBounds().getCentre();
    g.setColour (HVXPalette::grey1);
    g.fillRoundedRectangle (centre.x - gripWidth * 0.5f, centre.y - gripHeight * 0.5f, gripWidth, gripHeight, gripWidth);
}

juce::Rectangle<int> HVXVarnelFilterResponse::crossoverLineArea() const
{
    // The grip is the widest part; a pixel more holds the smoothing of its edges.
    const float reach = gripWidth * 0.5f + lineThickness;
    const float x = crossoverLinePath.getBounds().getCentreX();
    return juce::Rectangle<float> (x - reach, 0.0f, 2.0f * reach, (float) getHeight()).getSmallestIntegerContainer();
}

void HVXVarnelFilterResponse::paintCrossoverTab (juce::Graphics& g)
{
    const int w = getWidth();

    juce::Path tab;
    tab.addRoundedRectangle ((float) (w - tabWidth), (float) tabTop, (float) tabWidth, (float) tabHeight,
                             tabCornerSize, tabCornerSize, true, false, true, false);
    g.setColour (HVXPalette::grey2);
    g.fillPath (tab);

    const auto& mapping = crossoverParameter->getCurrentMapping();
    const auto text = mapping.valueToText != nullptr ? mapping.valueToText (crossoverParameter->getPlainValue(), true)
                                                     : crossoverParameter->getText (crossoverParameter->getValue(), 0);

    g.setColour (HVXPalette::grey9);
    g.setFont (HVXFonts::text10());
    g.drawText (text, juce::Rectangle<int> (w - tabTextWidth, tabTop, tabTextWidth, tabHeight),
                juce::Justification::centredLeft, true);
}

//==============================================================================
void HVXVarnelFilterResponse::vBlankCallback()
{
    // Also without audio: the curve then follows the controls.
    if (node == nullptr)
        return;

    reportToAnalyzers (isShownOnScreen());
    const bool recomputed = curve.refresh (*node, getWidth(), getHeight());
    updateCrossoverLine();

    // While the node is prepared the spectra may move in every frame; otherwise the picture changes
    // only when the curve or something else it draws does.
    const auto drawn = currentDrawnState();
    updateOpacity();

    if (drawn.prepared || recomputed || ! (drawn == lastDrawnState))
        repaint();

    lastDrawnState = drawn;
}

void HVXVarnelFilterResponse::invalidateBackdrop() noexcept
{
    backdropLayer.invalidate();
    baseLayer.invalidate();
}

void HVXVarnelFilterResponse::updateOpacity()
{
    const bool paintsBackdrop = isEnabled() && getAlpha() >= 1.0f && hvx::canPaintBackdrop (*this) && hvx::isBackdropOpaque (*this);

    if (paintsBackdrop == isOpaque())
        return;

    invalidateBackdrop();
    setOpaque (paintsBackdrop);
}

void HVXVarnelFilterResponse::enablementChanged()
{
    HVXComponent::enablementChanged();

    // A faded display lets what lies behind it show through.
    invalidateBackdrop();
    updateOpacity();
}

HVXVarnelFilterResponse::DrawnState HVXVarnelFilterResponse::currentDrawnState() const
{
    DrawnState drawn;
    drawn.prepared = node != nullptr && node->isNodePrepared();
    drawn.enabled = isEnabled();
    drawn.size = getLocalBounds();
    drawn.crossoverVisible = crossoverVisible;

    if (crossoverVisible)
    {
        drawn.crossoverLine = crossoverLinePath.getBounds();
        drawn.crossoverTabShown = crossoverHandle->isMouseOverOrDragging (false);
    }

    return drawn;
}

void HVXVarnelFilterResponse::updateCrossoverLine()
{
    // The line belongs with the curve: from the controls when the curve was drawn from them, else
    // from what the blocks published.
    const bool fromControls = curve.isDrawnFromControls();
    crossoverVisible = node != nullptr
                       && (fromControls ? curve.getDrawnControls().lowBandActive : node->crossoverActive.load (std::memory_order_acquire));

    if (crossoverVisible)
    {
        const auto w = (float) getWidth();
        const auto h = getHeight();
        const float frequency = fromControls ? curve.getDrawnControls().crossoverFrequency
                                             : node->plainValues.get (HVXVarnelFilterNode::lowCrossoverIndex);
        const float x = HVXDisplayFrequencyScale::frequencyToPosition (frequency) * w;
        const float lineX = juce::jlimit (lineEdgeInset, juce::jmax (lineEdgeInset, w - lineEdgeInset), x);

        crossoverLinePath.clear();
        crossoverLinePath.startNewSubPath (lineX, 0.0f);
        crossoverLinePath.lineTo (lineX, (float) h);

        // The handle follows the frequency itself, also where the line is held inside the edge.
        crossoverHandle->setCentrePosition (juce::roundToInt (x), h / 2);
    }

    crossoverHandle->setVisible (crossoverVisible);
}

void HVXVarnelFilterResponse::resetCrossoverToDefault()
{
    if (node == nullptr || crossoverParameter == nullptr)
        return;

    crossoverParameter->setValueNotifyingHost (crossoverParameter->getDefaultValue());
}

//==============================================================================
void HVXVarnelFilterResponse::reportToAnalyzers (bool showing)
{
    const auto report = [this, showing] (const std::shared_ptr<HVXFrequencyAnalyzer>& analyzer,
                                         std::weak_ptr<HVXFrequencyAnalyzer>& reported) {
        const auto previous = reported.lock();

        if (previous != nullptr && previous != analyzer)
            previous->getSpectrumForView (this, getLocalBounds(), false);

        reported = analyzer;

        if (analyzer != nullptr)
            analyzer->getSpectrumForView (this, getLocalBounds(), showing);
    };

    report (node->getInputAnalyzer(), reportedInput);
    report (node->getOutputAnalyzer(), reportedOutput);
}

void HVXVarnelFilterResponse::forgetSpectra() noexcept
{
    // A stopped analyser empties its outline without announcing a new one: the next paint reads it.
    baseSource = {};
    outputSource = {};
}

void HVXVarnelFilterResponse::withdrawSpectrumRequests()
{
    forgetSpectra();

    for (auto* reported : { &reportedInput, &reportedOutput })
    {
        if (const auto analyzer = reported->lock())
            analyzer->getSpectrumForView (this, getLocalBounds(), false);

        reported->reset();
    }
}

void HVXVarnelFilterResponse::visibilityChanged()
{
    // A hidden display gets no more frames to say so: it stops the analysers now.
    if (! isShowing())
        withdrawSpectrumRequests();
}

void HVXVarnelFilterResponse::parentHierarchyChanged()
{
    invalidateBackdrop();
    updateOpacity();

    if (! isShowing())
        withdrawSpectrumRequests();
}
