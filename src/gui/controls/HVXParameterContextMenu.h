#pragma once

#include "gui/controls/HVXParameterControlBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The right-click menu of a control bound to a host parameter: reset the parameter to its default,
// lock or unlock it for the session (a locked parameter keeps its value when presets load), and,
// where the modulation framework offers a matrix, show the parameter there.
//
// The menu opens asynchronously, so no modal loop runs inside the host's message loop; the chosen
// item acts when the menu closes. Message thread only.
class HVXParameterContextMenu : public juce::PopupMenu
{
public:
    enum ItemId
    {
        viewInMatrixItem = 1,
        resetItem = 2,
        lockItem = 3
    };

    HVXParameterContextMenu (HVXParameterControlBase& binding, bool offerMatrixItem);

    // Opens the menu at the event's position on the component; when it closes, the chosen item acts
    // on the binding (while the component still exists) and `afterwards` runs.
    void showForEvent (juce::Component& component, const juce::MouseEvent& event, std::function<void()> afterwards = {});

    // What choosing an item does. A reset writes the default without a gesture, as a single
    // automation point; 0 (dismissed) does nothing.
    static void perform (int itemId, HVXParameterControlBase& binding, juce::Component* component);

    static bool isLocked (const HVXParameterControlBase& binding);

    const int parameterIndex;

private:
    static void toggleLock (HVXParameterControlBase& binding, juce::Component* component);
    static void reset (HVXParameterControlBase& binding);
    static void viewInMatrix (HVXParameterControlBase& binding, juce::Component* component);

    HVXParameterControlBase& binding;
};
