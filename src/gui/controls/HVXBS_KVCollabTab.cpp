/*
 * Paints a rounded body and its label, treating a pressed button like one that is on.
 */
#include "gui/controls/HVXBS_KVCollabTab.h"

#include "gui/controls/HVXButton.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/controls/HVXTextLookHelpers.h"

HVXBS_KVCollabTab::HVXBS_KVCollabTab (HVXButton& button)
    : HVXButtonStyleBase (button)
{
}

HVXBS_KVCollabTab::~HVXBS_KVCollabTab() = default;

void HVXBS_KVCollabTab::paint (juce::Graphics& g, bool mouseOver, bool buttonDown)
{
    const auto width = owner->getWidth();
    const auto height = owner->getHeight();
    const auto on = owner->getToggleState();
    const auto active = on || buttonDown;
    // Off and idle, the alpha is 0 and the body is invisible; hovering raises it to 0x4c. An
    // active body is opaque and hovering lightens it instead.
    const auto body = active ? juce::Colour (mouseOver ? 0xff646464 : 0xff272727) : juce::Colour (mouseOver ? 0x4c272727 : 0x00272727);
    const auto corner = juce::jmin (cornerRadius, width * 0.5f, height * 0.5f);
    const auto shape = hvx::insetRounded (width, height, corner);
    g.setColour (body);
    g.fillPath (shape);
    // The body's colour is still set, so the border matches the fill.
    g.strokePath (shape, juce::PathStrokeType (1.0f));

    g.setFont (font);
    g.setColour (juce::Colour (active ? 0xffd9d9d9 : 0x4cd9d9d9));
    g.drawText (owner->getButtonText().toUpperCase(), juce::Rectangle<int> (9, 0, width - 18, height), juce::Justification::left, true);
}
