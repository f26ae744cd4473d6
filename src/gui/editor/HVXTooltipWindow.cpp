/*
 * Puts a switch in front of JUCE's tip lookup; it is read at each lookup, so changes need no
 * notification.
 */
#include "gui/editor/HVXTooltipWindow.h"

HVXTooltipWindow::HVXTooltipWindow (juce::Component* parent)
    : juce::TooltipWindow (parent, delayMs)
{
    setOpaque (false);
}

HVXTooltipWindow::~HVXTooltipWindow() = default;

juce::String HVXTooltipWindow::getTipFor (juce::Component& component)
{
    return tooltipsEnabled ? juce::TooltipWindow::getTipFor (component) : juce::String();
}
