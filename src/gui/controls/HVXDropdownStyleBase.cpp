/*
 * Supplies the default colours, font and icons of a drop-down style and paints the parts that
 * styles can share. Positions are worked out from the arrow geometry fields, so changed margins or
 * widths move the separators and chevron too.
 */
#include "gui/controls/HVXDropdownStyleBase.h"

#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"

#include <HVXAssets.h>

namespace
{
// Fractions of the height: at 30 pixels a separator runs from 6 to 24.
constexpr float separatorTop = 0.2f;
constexpr float separatorBottom = 0.8f;
constexpr float separatorWidth = 1.0f;
constexpr float chevronArea = 1000.0f; // larger than any icon: the icon keeps its natural size
} // namespace

HVXDropdownStyleBase::HVXDropdownStyleBase()
    : iconColour (HVXPalette::grey2),
      iconOverColour (HVXPalette::grey4),
      iconOnColour (HVXPalette::purple2),
      iconOnOverColour (HVXPalette::purple1),
      separatorColour (HVXPalette::grey5),
      font (HVXFonts::text10()),
      textColour (HVXPalette::grey1),
      previousArrowSvg { HVXAssets::arrowPrevious_svg, HVXAssets::arrowPrevious_svgSize },
      nextArrowSvg { HVXAssets::arrowNext_svg, HVXAssets::arrowNext_svgSize },
      chevronSvg { HVXAssets::dropdownChevron_svg, HVXAssets::dropdownChevron_svgSize }
{
}

HVXDropdownStyleBase::~HVXDropdownStyleBase() = default;

void HVXDropdownStyleBase::paintSeparatorsAndChevron (juce::Graphics& g, int width, int height)
{
    if (drawSeparators)
    {
        // One margin on each side of the arrow: 2 * 5 + 15 puts the separators 25 pixels from
        // either end.
        const auto x = (float) (2 * arrowMargin + arrowWidth);
        g.setColour (separatorColour);
        g.drawLine (x, separatorTop * (float) height, x, separatorBottom * (float) height, separatorWidth);
        g.drawLine ((float) width - x, separatorTop * (float) height, (float) width - x,
                    separatorBottom * (float) height, separatorWidth);
    }

    if (drawChevron)
    {
        // Data and colour are set at each paint, so changes to the fields need no further call.
        // With the defaults and a width of 120 the centre lies at 120 - 9 - 30 - 1 + 4 = 84.
        chevronIcon.setSvgData (chevronSvg.data, (size_t) chevronSvg.size);
        chevronIcon.setColour (iconColour);
        const auto centre = juce::Point<int> (width - chevronWidth - 2 * arrowWidth - 1 + chevronWidth / 2, height / 2);
        chevronIcon.drawCentred (g, juce::Rectangle<float> (chevronArea, chevronArea).withCentre (centre.toFloat()));
    }
}
