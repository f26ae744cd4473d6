/*
 * Centres a label and an icon together, either side by side or, when stacked, with the icon in the
 * upper half and the text in the lower. paint() measures both first, because the side by side
 * layout is worked out from their widths.
 */
#include "gui/controls/HVXBSDrevin_TextAndSVGCentered.h"

#include "gui/controls/HVXButton.h"
#include "gui/controls/HVXFlatLookHelpers.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/controls/HVXDrevinLookHelpers.h"

#include <cmath>

HVXBSDrevin_TextAndSVGCentered::HVXBSDrevin_TextAndSVGCentered (HVXButton& button)
    : HVXButtonStyleBase (button)
{
}

HVXBSDrevin_TextAndSVGCentered::~HVXBSDrevin_TextAndSVGCentered() = default;

void HVXBSDrevin_TextAndSVGCentered::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    juce::ignoreUnused (on, buttonDown);
    g.setFont (font);
    const auto colour = stateColour (mouseOver);
    g.setColour (colour);
    icon.setColour (colour);

    const auto text = owner->getButtonText();
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    const auto textWidth = glyphs.getBoundingBox (0, -1, true).getWidth();
    // An icon without a drawable counts as 0 wide.
    const auto iconWidth = icon.getDrawable() != nullptr ? icon.getDrawable()->getDrawableBounds().getWidth() : 0.0f;

    if (stacked)
    {
        // At height 31 half is 15: the text takes y 15 to 30 and the icon is centred on 7. offsetX
        // moves only the icon here, but both parts in the row layout.
        const auto half = juce::jmax (height / 2, 0);
        g.drawText (text, juce::Rectangle<int> (0, half, width, half), justification, true);
        icon.drawCentred (g, hvx::centredOn (width * 0.5f + offsetX, (float) (half / 2)));
        return;
    }

    // Rounding up keeps the text box from being narrower than the text. With width 100, text 40.3,
    // icon 16, a gap of 5 and no offset, t is 41 and m is 19: the icon is centred on x 27 and the
    // text runs from 40 to 81, leaving 19 on both sides.
    const auto t = std::ceil (textWidth);
    const auto m = ((float) width - (t + iconWidth + iconTextGap)) * 0.5f;
    g.drawText (text, juce::Rectangle<int> ((int) (iconWidth + m + iconTextGap + offsetX), 0, (int) t, height),
                juce::Justification::centredLeft, true);
    icon.drawCentred (g, hvx::centredOn (iconWidth * 0.5f + m + offsetX, height * 0.5f));
}
