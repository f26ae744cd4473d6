/*
 * Measures the icon and text, lines them up as one group, and draws both in the same state colour.
 * Each position is derived from x0, the group's left edge.
 */
#include "gui/controls/HVXBS_FlatSVGText.h"

#include "gui/controls/HVXButton.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/controls/HVXFlatLookHelpers.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXLookAndFeel.h"

HVXBS_FlatSVGText::HVXBS_FlatSVGText (HVXButton& button)
    : HVXButtonStyleBase (button)
{
    textFont = HVXFonts::text12();
}

HVXBS_FlatSVGText::~HVXBS_FlatSVGText() = default;

void HVXBS_FlatSVGText::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto colour = hvx::flatStateColour (*this, mouseOver, buttonDown);
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();

    auto measuredIconWidth = (float) iconWidth;

    // The width comes from the icon's outline; without a drawable it counts as 0.
    if (iconWidth == -1)
        measuredIconWidth = icon.getDrawable() != nullptr ? icon.getDrawable()->getOutlineAsPath().getBounds().getWidth() : 0.0f;

    const auto text = owner->getButtonText();
    const auto textWidth = (float) HVXLookAndFeel::measureGlyphWidth (HVXFonts::text12(), text);
    const auto total = (float) iconTextGap + textWidth + measuredIconWidth;
    const auto free = (float) width - total;
    const juce::Justification flags (alignment);

    // Centring is tested before right, and left is the fallback. With width 100, icon 16, gap 6
    // and text 40, free is 38: centred, x0 is 19, the icon's middle is at 27 and the text starts
    // at 41. A group wider than the button makes free negative and overhangs.
    auto x0 = flags.testFlags (juce::Justification::horizontallyCentred) ? free * 0.5f
                                                                         : (flags.testFlags (juce::Justification::right) ? free : 0.0f);
    // Added after alignment, so it shifts icon and text together.
    x0 += (float) offsetX;

    g.setFont (textFont);
    g.setColour (colour);
    g.drawText (text, juce::Rectangle<float> ((float) iconTextGap + measuredIconWidth + x0, 0.0f, juce::jmax (textWidth, 0.0f), (float) height),
                juce::Justification::centred, true);

    icon.setColour (colour);
    icon.drawCentred (g, hvx::centredOn (juce::jmax (measuredIconWidth, 0.0f) * 0.5f + x0, height * 0.5f));
}
