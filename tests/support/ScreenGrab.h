#pragma once

#include <juce_graphics/juce_graphics.h>

namespace varnel::test
{
// What the screen shows in an area of it, as a real screenshot would: native child
// windows (a hosted plug-in's view) included. An invalid image without a display or outside it.
juce::Image grabScreenArea (juce::Rectangle<int> area);

// The screen's picture of the largest visible top-level window, another process's too (without a
// window manager, JUCE's windows carry no title to look them up by); an invalid image while there
// is none.
juce::Image grabLargestWindow();
} // namespace varnel::test
