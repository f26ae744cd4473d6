/*
 * Paints a navigation button in one of two looks, chosen by plainStyle. The plain look has just
 * the marker, icon and label; the other adds a background, edge lines and shadows, partly
 * depending on the button's text. togglePlainStyle() sets the state colours for a look, and the
 * constructor calls it so that they are in place before the first paint.
 */
#include "gui/controls/HVXBSDrevin_LeftBarNavButton.h"

#include "gui/controls/HVXButton.h"
#include "gui/controls/HVXFlatLookHelpers.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/controls/HVXDrevinLookHelpers.h"

namespace
{
// The shadow styles of the marked look: the marker's glow, and the button's own shadow.
constexpr int markerGlowShadowStyle = 25;
constexpr int markedButtonShadowStyle = 24;
} // namespace

HVXBSDrevin_LeftBarNavButton::HVXBSDrevin_LeftBarNavButton (HVXButton& button)
    : HVXButtonStyleBase (button)
{
    // plainStyle is false until here, so one flip makes it true.
    togglePlainStyle(); // starts plain
    // Painted whenever its area is: the marker and the shadow follow the state at once.
    owner->setBufferedToImage (false);
    owner->repaint();
}

HVXBSDrevin_LeftBarNavButton::~HVXBSDrevin_LeftBarNavButton() = default;

void HVXBSDrevin_LeftBarNavButton::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    juce::ignoreUnused (buttonDown);
    // Undoes the clip that the "Play" branch sets, once paint() returns.
    juce::Graphics::ScopedSaveState saved (g);
    const auto w = (float) width;
    const auto h = (float) height;

    if (plainStyle)
    {
        hvx::attachShadowSwitchedOff (*this);
    }
    else
    {
        const auto text = owner->getButtonText();
        const auto isPlay = text == "Play";

        // The look hangs on the exact label: with other text this button would lose its round top
        // right corner and gain a top line. The clip also cuts whatever is painted later, the
        // marker and label included.
        if (isPlay)
        {
            juce::Path tab;
            tab.addRoundedRectangle (0.0f, 0.0f, w, h, 8.0f, 8.0f, false, true, false, false);
            shadow->setShadowPath (tab);
            g.reduceClipRegion (tab);
        }

        if (on)
        {
            const auto x = (float) owner->getX();
            g.setGradientFill (juce::ColourGradient (HVXPalette::grey6.withAlpha ((juce::uint8) 0x80), x, 0.0f,
                                                     HVXPalette::grey8.withAlpha ((juce::uint8) 0x80), x + w, 0.0f, false));
            g.fillAll();
        }

        g.setColour (HVXPalette::grey7);

        if (! isPlay)
            g.drawLine (0.0f, 0.0f, w, 0.0f);

        // The line is centred on the bottom edge, so half its thickness falls outside the button:
        // 1 pixel remains inside for "Stream", half a pixel otherwise.
        g.drawLine (0.0f, h, w, h, text == "Stream" ? 2.0f : 1.0f);
        hvx::attachShadowSwitched (*this, on);
    }

    if (on)
    {
        juce::Path marker;
        // The marker runs from x -5 to 5, so its left half is outside the button and a 5 pixel bar
        // with a round right side shows.
        marker.addRoundedRectangle (-5.0f, 1.0f, 10.0f, h - 2.0f, 5.0f);
        g.setColour (HVXPalette::purple2);
        g.fillPath (marker);

        if (! plainStyle)
        {
            // A new button height changes the marker's path, so the cached glow is marked invalid
            // before render() uses it.
            if (marker != markerGlow.getLastPath())
                markerGlow.cacheValid = false;

            markerGlow.setStyle (markerGlowShadowStyle);
            markerGlow.render (g, g.getClipBounds(), marker);

            // Without this test every paint in this state would ask for another repaint of the
            // shadow.
            if (shadow->style != markedButtonShadowStyle)
            {
                shadow->style = markedButtonShadowStyle;
                shadow->repaint();
            }
        }
    }

    const auto colour = stateColour (mouseOver);
    g.setColour (colour);
    icon.setColour (colour);
    // At height 60 the icon is centred on y 22 and the label takes y 36 to 50.
    icon.drawCentred (g, hvx::centredOn ((float) (width / 2), (float) (height / 2 - 8)));
    g.setFont (font);
    g.drawText (owner->getButtonText(), juce::Rectangle<int> (0, height / 2 + 6, width, 14), juce::Justification::centred, true);
}

void HVXBSDrevin_LeftBarNavButton::togglePlainStyle()
{
    plainStyle = ! plainStyle;
    // The looks swap the two off colours: plain rests at grey2 and turns grey4 under the pointer,
    // the other does the reverse. The on colours are the same in both.
    offColour = plainStyle ? HVXPalette::grey2 : HVXPalette::grey4;
    offHoverColour = plainStyle ? HVXPalette::grey4 : HVXPalette::grey2;
    onColour = HVXPalette::grey2;
    onHoverColour = HVXPalette::grey4;
    owner->repaint();
}
