#pragma once

#include <juce_graphics/juce_graphics.h>

// The four typefaces of the product, made from the font files embedded in the library.
//
// They are built together, once per loaded library, on the first call of any of these functions,
// and live until the library is unloaded. They are not built by a static initialiser: making a
// typeface starts JUCE's font list, whose own statics may not be initialised yet at that time.
// A typeface whose font data cannot be read is an empty handle, and fonts made from it fall back
// to JUCE's default typeface.
class HVXTypefaces
{
public:
    // "Inter" "SemiBold": every text preset, and the look-and-feel's answer for the family "Inter".
    static const juce::Typeface::Ptr& uiTypeface();

    // A display face, only for the display presets.
    static const juce::Typeface::Ptr& displayTypeface();

    // A face with the sharp and flat signs, in which the accidentals of labels and menus are drawn.
    static const juce::Typeface::Ptr& symbolTypeface();

    // A monospaced face with CFF outlines, only for the monospaced preset.
    static const juce::Typeface::Ptr& monoTypeface();

    // The typeface made from font data in memory, or an empty handle when the data holds no font
    // that can be read.
    static juce::Typeface::Ptr createFromFontData (const void* data, size_t size);

private:
    struct Set;
    static const Set& get();
};
