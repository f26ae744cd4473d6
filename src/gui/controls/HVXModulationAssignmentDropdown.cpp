/*
 * Draws a rounded triangle that brightens under the mouse and opens a menu when pressed. resized
 * computes the shape once and paint only fills it, so a change of geometry belongs in resized. The
 * menu runs asynchronously: mouseDown shows what buildMenu returns, and the chosen id comes back
 * later through performMenuItem, which calls the owner's callback and posts to the message bus.
 */
#include "gui/controls/HVXModulationAssignmentDropdown.h"

#include "foundation/HVXMessageManagerInterface.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSharedVocabulary.h"
#include "gui/foundation/HVXPalette.h"
#include "params/HVXModulationManager.h"

namespace
{
constexpr int marginDivisor = 6;
constexpr float cornerDivisor = 5.0f;
constexpr float tipLift = 2.0f;

// Climbs from the component to its topmost parent, and one disabled component on the way is enough
// to give false.
bool isEnabledWithParents (const juce::Component& component)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (! c->isEnabled())
            return false;

    return true;
}
} // namespace

HVXModulationAssignmentDropdown::HVXModulationAssignmentDropdown (HVXProcessorInterface* processorToUse)
    : HVXComponent (processorToUse)
{
}

HVXModulationAssignmentDropdown::~HVXModulationAssignmentDropdown()
{
    onViewInMatrix = nullptr;
}

void HVXModulationAssignmentDropdown::mouseEnter (const juce::MouseEvent&)
{
    // paint picks the colour by mouse position, so entering needs a redraw. A disabled arrow looks
    // the same either way and is left alone.
    if (isEnabledWithParents (*this))
        repaint();
}

void HVXModulationAssignmentDropdown::mouseExit (const juce::MouseEvent&)
{
    if (isEnabledWithParents (*this))
        repaint();
}

juce::PopupMenu HVXModulationAssignmentDropdown::buildMenu() const
{
    juce::PopupMenu menu;
    auto* manager = processorInterface != nullptr ? processorInterface->getModulationManager() : nullptr;

    if (manager != nullptr && manager->matrixViewAvailable)
    {
        menu.addSeparator();
        menu.addItem (viewInMatrixItem, "View in Mod Matrix");
    }

    return menu;
}

void HVXModulationAssignmentDropdown::mouseDown (const juce::MouseEvent&)
{
    // The arrow can be deleted while its menu is open. The safe pointer then turns null and the
    // result is dropped.
    juce::Component::SafePointer<HVXModulationAssignmentDropdown> self (this);
    buildMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                               [self] (int result) {
                                   if (self != nullptr)
                                       self->performMenuItem (result);
                               });
}

void HVXModulationAssignmentDropdown::performMenuItem (int result)
{
    auto* manager = processorInterface != nullptr ? processorInterface->getModulationManager() : nullptr;

    // Tested before the positive ids, because this id is -1. A menu closed without a choice gives
    // 0, matches neither branch and only repaints.
    if (result == viewInMatrixItem)
    {
        if (onViewInMatrix != nullptr)
            onViewInMatrix();

        if (auto* bus = processorInterface != nullptr ? processorInterface->getMessageManager() : nullptr)
            bus->postMessage (MessageNames::openModMatrix);
    }
    else if (result > 0 && manager != nullptr)
    {
        // An entry for modulator k - 1; the menu built here holds none.
        manager->getHighlightState().setSelectedModulator (result - 1);
        // Both calls take the index counted from 0, so entry 3 stands for modulator 2.
        manager->getQuickView().showModulatorQuickView (parameterIndex, result - 1);
    }

    repaint();
}

void HVXModulationAssignmentDropdown::paint (juce::Graphics& g)
{
    const auto enabled = isEnabledWithParents (*this);
    auto colour = isMouseOver (false) && enabled ? HVXPalette::grey6 : HVXPalette::grey4;

    // A disabled arrow lets a quarter of what lies below show through.
    constexpr juce::uint8 disabledAlpha = 0xbf;

    if (! enabled)
        colour = colour.withAlpha (disabledAlpha);

    g.setColour (colour);
    g.fillPath (shape);
}

void HVXModulationAssignmentDropdown::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The margin comes from the width and is used on all four sides. At 24 by 16 it is 4, which
    // leaves an inner area of 16 by 8.
    const auto m = w / (float) marginDivisor;
    const auto innerWidth = juce::jmax (0.0f, w - 2.0f * m);
    const auto innerHeight = juce::jmax (0.0f, h - 2.0f * m);

    juce::Path chevron;
    // The flat side is on top and the tip points down, raised by tipLift. At 24 by 16 the corners
    // are (4, 4), (20, 4) and (12, 10), rounded with a radius of 16 / 5 = 3.2.
    chevron.addTriangle (m, m, m + innerWidth, m, m + innerWidth / 2.0f, m + innerHeight - tipLift);
    shape = chevron.createPathWithRoundedCorners (innerWidth / cornerDivisor);
}
