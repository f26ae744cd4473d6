/*
 * Wraps JUCE's aspect-ratio constrainer with a test made before it: a proposed size that passes
 * comes back unchanged, position included, and any other goes through the base class with the same
 * arguments.
 */
#include "gui/editor/HVXEditorConstrainer.h"

#include <cmath>

void HVXEditorConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                        const juce::Rectangle<int>& limits, bool isStretchingTop,
                                        bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight)
{
    if (fitsAsItIs (bounds.getWidth(), bounds.getHeight()))
        return;

    juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft,
                                                   isStretchingBottom, isStretchingRight);
}

bool HVXEditorConstrainer::fitsAsItIs (int width, int height) const
{
    if (width < getMinimumWidth() || width > getMaximumWidth() || height < getMinimumHeight()
        || height > getMaximumHeight())
        return false;

    // With a ratio of 2.0 and a width of 901 the exact height is 450.5, so 450 and 451 pass and
    // 449 does not. A ratio of zero or less means no fixed shape, and testing it first avoids
    // dividing by zero.
    const auto ratio = getFixedAspectRatio();
    return ratio <= 0.0 || std::abs ((double) height - (double) width / ratio) < 1.0;
}
