/*
 * Fills a pill and centres the caption on it. Both colours come from the same two values, the
 * state to show and whether the hover variant applies, so the fill and the text change together.
 */
#include "gui/controls/HVXBS_PresetBrowserTag.h"

#include "gui/controls/HVXButton.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/controls/HVXTextLookHelpers.h"

HVXBS_PresetBrowserTag::HVXBS_PresetBrowserTag (HVXButton& button)
    : HVXButtonStyleBase (button)
{
}

HVXBS_PresetBrowserTag::~HVXBS_PresetBrowserTag() = default;

void HVXBS_PresetBrowserTag::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    const auto hot = mouseOver || buttonDown;
    // Holding the button down inverts the state shown: an on tag is drawn as off and an off tag as
    // on. As a press also counts as hot, a held tag uses the hover colours.
    const auto shownOn = on != buttonDown;
    const auto fill = shownOn ? (hot ? onHoverColour : onColour) : (hot ? offHoverColour : offColour);
    const auto text = shownOn ? HVXPalette::grey2 : (hot ? HVXPalette::grey3 : HVXPalette::grey7);

    g.setColour (fill);
    g.fillPath (hvx::insetRounded (width, height, (float) height * 0.5f - 0.5f));
    g.setFont (font);
    g.setColour (text);
    g.drawText (owner->getButtonText(), owner->getLocalBounds(), juce::Justification::centred, true);
}
