#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// An embedded bitmap held rescaled to the device pixels of the area it is drawn into, so that a
// high-density display draws it without a further resize. The owner fills the members and calls
// update() again when the area or the pixel scale changes; decoding goes through JUCE's image
// cache, so each embedded image is decoded once.
//
// Message thread only.
class HVXScaledImage
{
public:
    // Rescales the decoded bytes to the area's size times the scale; does nothing without data or
    // with an empty area. Bytes no image format reads, or a size below one device pixel, leave the
    // image invalid, and drawing it draws nothing.
    void update();

    juce::Image image;           // the rescaled picture
    juce::Rectangle<float> area; // where the owner draws it
    float scale = 1.0f;          // device pixels per logical pixel
    const void* data = nullptr;  // the embedded image bytes (not owned)
    int size = 0;                // their count
};
