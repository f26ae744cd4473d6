/*
 * Places windows by working out a rectangle in desktop screen coordinates and converting it to the
 * window's own scale just before setting it. Opening a window goes from the owner to an anchor
 * window, from there to a display, and then to a centred rectangle held inside that display's user
 * area. Moving an open window back starts from its own bounds and frame instead.
 */
#include "gui/foundation/HVXWindowPlacement.h"

#include <cmath>

namespace
{
// The largest rectangle of whole logical pixels whose screen pixels, at `scale`, lie inside `area`.
juce::Rectangle<int> logicalAreaInside (juce::Rectangle<int> area, double scale)
{
    // Near edges round up and far edges down, so no edge falls outside. At scale 1.5, top 25 and
    // bottom 1080 become 17 and 720, a height of 703; the jmax keeps a tiny area from going
    // negative.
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
    // Centre (100, 300) with 400 x 200 starts at (-100, 200); in an area from (0, 0) it moves to
    // (0, 200).
    return juce::Rectangle<int> (centre.x - width / 2, centre.y - height / 2, width, height).constrainedWithin (area);
}

juce::Component* HVXWindowPlacement::findAnchorWindow (const juce::Component* owner, const juce::Component& window)
{
    // An owner inside the window itself, or in one not showing, falls through to the candidates
    // below, so a window is never its own anchor.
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

    // The size is the window's current one, so it must be set before this call.
    window.setBounds (centredWithin (centre, window.getWidth(), window.getHeight(), area));
}

bool HVXWindowPlacement::moveOntoScreen (juce::Component& window)
{
    auto* peer = window.getPeer();

    if (peer == nullptr)
        return false;

    // Without a native frame the border is zero and the outer bounds equal the window's.
    const auto frameIfAny = peer->getFrameSizeIfPresent();
    const auto frame = frameIfAny ? *frameIfAny : juce::BorderSize<int>();
    const auto outer = frame.addedTo (window.getScreenBounds());
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (outer);

    if (display == nullptr)
        return false;

    const auto area = display->userArea;
    // The jmax comes last so that the left edge wins: on an area from 0 to 1920, width 400 at 1800
    // moves to 1520, while width 2000 gives -80 and then 0.
    const auto x = juce::jmax (area.getX(), juce::jmin (outer.getX(), area.getRight() - outer.getWidth()));
    const auto y = juce::jmax (area.getY(), juce::jmin (outer.getY(), area.getBottom() - outer.getHeight()));

    // Leaving here spares a window already in place a shift from the rounding below.
    if (x == outer.getX() && y == outer.getY())
        return false;

    const auto scale = (double) window.getDesktopScaleFactor() / (double) juce::Desktop::getInstance().getGlobalScaleFactor();
    // The position set is that of the content, so the frame's left and top are added back before
    // scaling.
    window.setTopLeftPosition (juce::roundToInt ((x + frame.getLeft()) / scale), juce::roundToInt ((y + frame.getTop()) / scale));
    return true;
}
