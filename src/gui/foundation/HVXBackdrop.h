#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What lies behind a component in its window: the own painting of each component on the way from
// the nearest opaque ancestor (or the top, when none is opaque) down to the component's parent, and
// of each of their children that lie behind that way, with everything inside them, painted as the
// window paints them. Nothing of the component itself, of what lies in front of it, nor the
// paintOverChildren of the components on the way (which the window paints over it) belongs to it.
//
// A component that paints its backdrop from a picture of it can be opaque to the window, which
// then paints nothing of what lies behind it in the frames in which only the component changes.
//
// Message thread only.
namespace hvx
{
// Whether the backdrop of `target` can be painted here: it has a parent, and on the way up nothing
// is drawn from a cached image of its own, through an effect or translucent (a disabled view).
bool canPaintBackdrop (const juce::Component& target);

// Whether the backdrop covers every pixel: it starts from an opaque component.
bool isBackdropOpaque (const juce::Component& target);

// Paints the backdrop of `target` into `g`, a context in target's coordinates.
void paintBackdrop (const juce::Component& target, juce::Graphics& g);
} // namespace hvx
