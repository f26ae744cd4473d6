/*
 * Builds the whole font set in a function-local static on the first access, and each public
 * accessor returns a reference into that one set.
 */
#include "gui/foundation/HVXFonts.h"

#include "gui/foundation/HVXTypefaces.h"

#include <optional>

namespace
{
// A null typeface falls back to JUCE's default font, and an empty kerning leaves the font's
// spacing untouched.
juce::Font makePreset (const juce::Typeface::Ptr& typeface, float pointHeight, std::optional<float> kerning)
{
    auto font = (typeface != nullptr ? juce::Font (typeface) : juce::Font()).withPointHeight (pointHeight);
    return kerning.has_value() ? font.withExtraKerningFactor (*kerning) : font;
}
} // namespace

// Kerning is relative to the font's size, so the factors shrink as the sizes grow: 10 x 0.02 and
// 40 x 0.005 both come to 0.2.
struct HVXFonts::Set
{
    juce::Font text8 = makePreset (HVXTypefaces::uiTypeface(), 8.0f, 0.025f);
    juce::Font text10 = makePreset (HVXTypefaces::uiTypeface(), 10.0f, 0.02f);
    juce::Font text12 = makePreset (HVXTypefaces::uiTypeface(), 12.0f, 0.0167f);
    juce::Font text14 = makePreset (HVXTypefaces::uiTypeface(), 14.0f, 0.0143f);
    juce::Font text40 = makePreset (HVXTypefaces::uiTypeface(), 40.0f, 0.005f);
    juce::Font display16 = makePreset (HVXTypefaces::displayTypeface(), 16.0f, 0.0125f);
    juce::Font display20 = makePreset (HVXTypefaces::displayTypeface(), 20.0f, 0.01f);
    juce::Font mono12 = makePreset (HVXTypefaces::monoTypeface(), 12.0f, std::nullopt);
};

const HVXFonts::Set& HVXFonts::get()
{
    // Built on first use rather than at program start, so the typefaces are not asked for during
    // static initialisation. A fallback chosen here stays for the life of the set.
    static const Set set;
    return set;
}

// The references stay valid while the static set lives; for a variation, derive a copy with the
// font's with... methods.
const juce::Font& HVXFonts::text8() { return get().text8; }
const juce::Font& HVXFonts::text10() { return get().text10; }
const juce::Font& HVXFonts::text12() { return get().text12; }
const juce::Font& HVXFonts::text14() { return get().text14; }
const juce::Font& HVXFonts::text40() { return get().text40; }
const juce::Font& HVXFonts::display16() { return get().display16; }
const juce::Font& HVXFonts::display20() { return get().display20; }
const juce::Font& HVXFonts::mono12() { return get().mono12; }
