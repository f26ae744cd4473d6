#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's resize limits and fixed shape. It constrains as JUCE's constrainer does, except that
// a size that already has the shape to the pixel (a height within one pixel of the width over the
// ratio, inside the limits) is left as it is: JUCE would round the height again from the width, so
// the first time a window checked the editor's first size (whose height is truncated) the editor
// would grow by a pixel and store that as the user's size. Message thread only.
class HVXEditorConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

    // Whether a size lies inside the limits and has the fixed shape to the pixel (any size does when
    // no shape is fixed).
    bool fitsAsItIs (int width, int height) const;
};
