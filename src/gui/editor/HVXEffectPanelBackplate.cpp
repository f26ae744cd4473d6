/*
 * Draws the panel's background picture and decides when its scaled copy must be made again.
 * resized() records the target area and paint() supplies the physical scale, so the copy is first
 * made in paint(), where both are known.
 */
#include "gui/editor/HVXEffectPanelBackplate.h"

#include "HVXAssets.h"
#include "foundation/HVXApproximatelyEqual.h"

HVXEffectPanelBackplate::HVXEffectPanelBackplate (HVXProcessorInterface* processor)
    : HVXComponent (processor)
{
    setBufferedToImage (true);
    image.data = HVXAssets::effectPanelBackplate_png;
    image.size = HVXAssets::effectPanelBackplate_pngSize;
}

HVXEffectPanelBackplate::~HVXEffectPanelBackplate()
{
    image.image = {};
}

void HVXEffectPanelBackplate::resized()
{
    const auto target = getLocalBounds().toFloat();

    if (target == image.area)
        return;

    image.area = target;

    // Before the first paint there is no scaled copy, so storing the area is enough; afterwards
    // the copy must follow the new size here, because paint() checks the scale and not the area.
    if (image.image.isValid())
        image.update();
}

void HVXEffectPanelBackplate::paint (juce::Graphics& g)
{
    if (! isVisible())
        return;

    juce::Path outline;
    outline.addRoundedRectangle (getLocalBounds().toFloat(), cornerSize);

    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (outline);

    // A screen of another pixel density needs the artwork at its own resolution.
    const float physicalScale = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (! hvx::approximatelyEqual (physicalScale, image.scale) || ! image.image.isValid())
    {
        image.scale = physicalScale;
        image.update();
    }

    // The update above can still leave no valid image, and a panel without width or height has
    // nothing to draw into.
    if (! image.image.isValid() || image.area.getWidth() <= 0.0f || image.area.getHeight() <= 0.0f)
        return;

    g.drawImage (image.image, image.area);
}
