#include "gui/foundation/HVXWindowPlacement.h"

#include <cmath>

namespace
{
// The largest rectangle of whole logical pixels whose screen pixels, at `scale`, lie inside `area`.
juce::Rectangle<int> logicalAreaInside (juce::Rectangle<int> area, double scale)
{
    const auto left = (int) std::ceil (area.getX() / scale);
    const auto top = (int) std::ceil (area.getY() / scale);
    const auto right = (int) std::floor (area.getRight() / scale);
    const auto bottom = (int) std::floor (area.getBottom() / scale);
    return { left, top, juce::jmax (0, right - left), juce::jmax (0, bottom - top) };
}
} // namespace

juce::Rectangle<int> HVXWindowPlacement::centredWithin (juce::Point<int> centre, int width, int height,
                                                        juce::Rectangle<int> area)
{
    return juce::Rectangle<int> (centre.x - width / 2, centre.y - height / 2, width, height).constrainedWithin (area);
}

juce::Component* HVXWindowPlacement::findAnchorWindow (const juce::Component* owner, const juce::Component& window)
{
    if (owner != nullptr)
        if (auto* top = owner->getTopLevelComponent(); top != &window && top->isShowing())
            return top;

    // The window the user works in: the topmost modal one (a dialog asking), else the active one.
    for (auto* candidate : { juce::Component::getCurrentlyModalComponent(),
                             static_cast<juce::Component*> (juce::TopLevelWindow::getActiveTopLevelWindow()) })
        if (auto* top = candidate != nullptr ? candidate->getTopLevelComponent() : nullptr; top != nullptr && top != &window && top->isShowing())
            return top;

    return nullptr;
}

void HVXWindowPlacement::placeOnOwnerWindow (juce::Component& window, const juce::Component* owner)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* anchor = findAnchorWindow (owner, window);
    const auto* display = anchor != nullptr ? displays.getDisplayForRect (anchor->getScreenBounds())
                                            : displays.getPrimaryDisplay();

    if (display == nullptr)
        return;

    const auto anchorCentre = anchor != nullptr ? anchor->getScreenBounds().getCentre() : display->userArea.getCentre();

    // Screen coordinates are the desktop's; the window's bounds are in its own scale (an alert takes
    // the scale of the editor it belongs to).
    const auto scale = (double) window.getDesktopScaleFactor() / (double) juce::Desktop::getInstance().getGlobalScaleFactor();
    const auto area = logicalAreaInside (display->userArea, scale);
    const juce::Point<int> centre (juce::roundToInt (anchorCentre.x / scale), juce::roundToInt (anchorCentre.y / scale));

    window.setBounds (centredWithin (centre, window.getWidth(), window.getHeight(), area));
}
