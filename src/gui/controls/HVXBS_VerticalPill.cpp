/*
 * Outlines a rounded rectangle in a colour chosen from the state and the mouse, then draws the
 * caption turned a quarter turn anticlockwise. The outline comes first because the transform set
 * for the text would turn it as well.
 */
#include "gui/controls/HVXBS_VerticalPill.h"

#include "gui/controls/HVXButton.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"

HVXBS_VerticalPill::HVXBS_VerticalPill (HVXButton& button)
    : HVXButtonStyleBase (button)
{
}

HVXBS_VerticalPill::~HVXBS_VerticalPill() = default;

void HVXBS_VerticalPill::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    juce::Colour pill;

    if (buttonDown)
        pill = on ? offHoverColour : onHoverColour; // the state the press leads to
    else if (mouseOver)
        pill = owner->getClickingTogglesState() ? (on ? onHoverColour : offHoverColour) : onColour;
    else
        pill = on ? onColour : offColour;

    g.setColour (pill);
    // The half-pixel inset lets the one-pixel stroke fill whole pixels.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (width - 1, 0), (float) juce::jmax (height - 1, 0), 9.0f, 1.0f);

    juce::Graphics::ScopedSaveState saved (g);
    const auto turn = juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, (float) (width / 2), (float) (height / 2));
    g.addTransform (turn);
    g.setColour (HVXPalette::grey2);
    g.setFont (HVXFonts::text10());
    // Turning the box beforehand swaps its sides about the centre, and the context turns it back
    // onto the button: 20 by 60 becomes 60 by 20, giving the text the long side.
    g.drawText (owner->getButtonText(), juce::Rectangle<int> (0, 0, width, height).toFloat().transformedBy (turn).getSmallestIntegerContainer(),
                juce::Justification::centred, true);
}
