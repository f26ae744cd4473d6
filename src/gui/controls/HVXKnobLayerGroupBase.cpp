/*
 * Owns a look's layers and keeps each one the size of the whole group, both on adding and on every
 * resize. Layers added later lie in front. The top layers are a second list of unowned pointers
 * into the first, so repaintTopLayer can redraw those alone.
 */
#include "gui/controls/HVXKnobLayerGroupBase.h"

#include "gui/foundation/HVXPalette.h"

HVXKnobLayerGroupBase::HVXKnobLayerGroupBase (Answers lookAnswers)
    : answers (std::move (lookAnswers))
{
    setInterceptsMouseClicks (false, false);
}

HVXKnobLayerGroupBase::~HVXKnobLayerGroupBase()
{
    // Front to back, so that no layer outlives one drawn above it.
    topLayers.clear();
    layers.clear (true);
}

void HVXKnobLayerGroupBase::addLayer (std::unique_ptr<HVXKnobLayerBase> layer, bool isTopLayer)
{
    if (layer == nullptr)
        return;

    addAndMakeVisible (*layer);
    // Sized at once, because the group may already have its bounds, and then no resized call
    // follows.
    layer->setBounds (getLocalBounds());

    if (isTopLayer)
        topLayers.add (layer.get());

    layers.add (layer.release());
}

void HVXKnobLayerGroupBase::resized()
{
    for (auto* layer : layers)
        layer->setBounds (getLocalBounds());
}

void HVXKnobLayerGroupBase::repaintTopLayer()
{
    for (auto* layer : topLayers)
        layer->repaint();
}

void HVXKnobLayerGroupBase::repaintAllLayers()
{
    for (auto* layer : layers)
        layer->repaint();
}

juce::Colour HVXKnobLayerGroupBase::getAccentColour() const
{
    return HVXPalette::grey7;
}

juce::Colour HVXKnobLayerGroupBase::getLabelColour() const
{
    return HVXPalette::grey2;
}
