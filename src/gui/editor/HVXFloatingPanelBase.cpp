/*
 * Builds the rounded outline on resize and paints the panel over a dimming wash, asking the
 * virtual area and radius getters both times, so a subclass whose answers change without a resize
 * must call resized again to keep the shadow's outline in step.
 */
#include "gui/editor/HVXFloatingPanelBase.h"

#include "gui/foundation/HVXDrawingHelpers.h"
#include "gui/foundation/HVXPalette.h"

HVXFloatingPanelBase::HVXFloatingPanelBase (HVXProcessorInterface* processor)
    : HVXComponent (processor)
{
}

HVXFloatingPanelBase::~HVXFloatingPanelBase() = default;

float HVXFloatingPanelBase::getCornerRadius()
{
    return defaultCornerRadius;
}

// A subclass that keeps this empty default gets the wash alone.
juce::Rectangle<int> HVXFloatingPanelBase::getContentArea()
{
    return {};
}

void HVXFloatingPanelBase::resized()
{
    panelPath.clear();
    const auto radius = getCornerRadius();
    const auto area = getContentArea().toFloat();
    panelPath.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), radius, radius);

    // The content may have moved with the size: the shadow is blurred again at the next paint.
    shadowRenderer.cacheValid = false;
    shadowRenderer.setStyle (shadowStyle);
}

void HVXFloatingPanelBase::paintPanel (juce::Graphics& g)
{
    g.fillAll (HVXPalette::grey10.withAlpha (washAlpha));

    const auto area = getContentArea();

    if (area.getWidth() <= 0 || area.getHeight() <= 0)
        return;

    shadowRenderer.render (g, getLocalBounds(), panelPath);
    hvx::drawGradientPanel (g, area, getCornerRadius());
}
