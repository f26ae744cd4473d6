/*
 * Sets up a drop-down look of centred text between two arrow icons by switching the inherited
 * decorations off.
 */
#include "gui/controls/HVXDD_FlatTextCentered.h"

#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"

#include <HVXAssets.h>

HVXDD_FlatTextCentered::HVXDD_FlatTextCentered()
{
    textInset = 0;
    font = HVXFonts::text10();
    justification = juce::Justification::centred;
    iconColour = HVXPalette::grey5;
    iconOverColour = HVXPalette::grey1;
    // Set after the base class is constructed, so these replace its defaults.
    drawSeparators = false;
    drawChevron = false;
    shadowEnabled = false;
    arrowMargin = 0;
    // Each pair is an embedded SVG and its size in bytes, so both halves must come from the same
    // asset.
    previousArrowSvg = { HVXAssets::filterTypeArrowPrevious_svg, HVXAssets::filterTypeArrowPrevious_svgSize };
    nextArrowSvg = { HVXAssets::filterTypeArrowNext_svg, HVXAssets::filterTypeArrowNext_svgSize };
}

void HVXDD_FlatTextCentered::paint (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Path, bool, juce::String,
                                    HVXProcessorInterface*)
{
    // Both switched off by the constructor; kept so that a changed field shows.
    paintSeparatorsAndChevron (g, bounds.getWidth(), bounds.getHeight());
}
