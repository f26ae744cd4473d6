#include "gui/editor/HVXVarnelFilterResponse.h"

#include "gui/editor/HVXVarnelFilterResponse_XYPad.h"
#include "dsp/analyser/HVXFrequencyAnalyzer.h"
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

    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (clipPath);

    if (node->isNodePrepared())
        paintSpectra (g);

    paintCurves (g);
    paintLowBand (g);
}

void HVXVarnelFilterResponse::paintSpectra (juce::Graphics& g)
{
    const auto paintOne = [&g] (HVXFrequencyAnalyzer& analyzer, bool stroke) {
        analyzer.readSpectrumPath ([&] (const juce::Path& spectrum, float top, float height) {
            if (stroke)
            {
                g.setColour (HVXPalette::grey5);
                g.strokePath (spectrum, juce::PathStrokeType (lineThickness, juce::PathStrokeType::mitered,
                                                              juce::PathStrokeType::butt));
            }

            const auto colour = HVXPalette::grey5.withAlpha (spectrumFillAlpha);
            g.setGradientFill (juce::ColourGradient (colour, 0.0f, top, colour.withAlpha ((juce::uint8) 0), 0.0f,
                                                     top + height, false));
            g.fillPath (spectrum);
        });
    };

    // One analyser lock at a time, the input's first.
    if (const auto input = node->getInputAnalyzer())
        paintOne (*input, false);

    if (const auto output = node->getOutputAnalyzer())
        paintOne (*output, true);
}

void HVXVarnelFilterResponse::paintCurves (juce::Graphics& g)
{
    // A disabled display (or a disabled ancestor: the whole face while a popup has it) shows no
    // response, but still the spectra.
    if (! isEnabled() || curve.leftCurvePath.isEmpty())
        return;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto& left = curve.leftCurvePath;
    const auto& right = curve.rightCurvePath;

    g.setColour (HVXPalette::purple2);
    g.strokePath (left, juce::PathStrokeType (lineThickness));

    if (pathsDiffer (left, right))
        g.strokePath (right, juce::PathStrokeType (lineThickness));

    g.setGradientFill (curveFillGradient);
    g.fillPath (closedForFill (left, w, h));
    g.fillPath (closedForFill (right, w, h));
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
    if (crossoverParameter == nullptr)
        return;

    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (clipPath);

    if (! crossoverVisible)
        return;

    g.setColour (HVXPalette::grey1);
    g.strokePath (crossoverLinePath, juce::PathStrokeType (lineThickness));

    const auto centre = crossoverLinePath.getBounds().getCentre();
    g.fillRoundedRectangle (centre.x - gripWidth * 0.5f, centre.y - gripHeight * 0.5f, gripWidth, gripHeight, gripWidth);

    if (crossoverHandle->isMouseOverOrDragging (false))
        paintCrossoverTab (g);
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

    if (drawn.prepared || recomputed || ! (drawn == lastDrawnState))
        repaint();

    lastDrawnState = drawn;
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

void HVXVarnelFilterResponse::withdrawSpectrumRequests()
{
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
    if (! isShowing())
        withdrawSpectrumRequests();
}
