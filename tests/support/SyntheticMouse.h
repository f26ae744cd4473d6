#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace varnel::test
{
// Mouse events for a component, as its handlers receive them from a real pointer: a test presses,
// drags and releases without moving the machine's pointer. Positions are in the component's own
// coordinates; `downPosition` is where the press began.
juce::MouseEvent makeMouseEvent (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods,
                                 juce::Point<float> downPosition, int numberOfClicks = 1, bool wasDragged = false);

// A whole left-button drag on the component: a press at `from`, one drag event per step to `to`,
// and a release there.
void dragWithLeftButton (juce::Component& component, juce::Point<float> from, juce::Point<float> to, int steps);
} // namespace varnel::test
