#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Where the windows that the editor opens (alerts, questions, dialogs) appear: centred on the window
// that holds the component they belong to, and wholly on the user area of that window's screen. A
// window larger than the user area is made as large as it. Message thread only.
class HVXWindowPlacement
{
public:
    // A rectangle of the size centred on `centre`, shrunk to fit `area` and moved into it.
    static juce::Rectangle<int> centredWithin (juce::Point<int> centre, int width, int height, juce::Rectangle<int> area);

    // The window that holds `owner` (its top-level component); without an owner, or when the owner
    // is not on the screen, the window of the topmost modal component, else the active top-level
    // window, other than `window` itself; null when there is none.
    static juce::Component* findAnchorWindow (const juce::Component* owner, const juce::Component& window);

    // Sets the bounds of a top-level `window`, keeping its size where the screen allows: centred on
    // the anchor window of `owner`, inside the user area of the screen that anchor is on (the main
    // screen without an anchor). Works in the window's own desktop scale.
    static void placeOnOwnerWindow (juce::Component& window, const juce::Component* owner);

    // Moves a window on the desktop, with its frame where the system draws one, the least distance
    // that puts it wholly on the user area of the screen it is mostly on; one larger than that area
    // goes to its top left corner. Answers whether it moved.
    static bool moveOntoScreen (juce::Component& window);
};
