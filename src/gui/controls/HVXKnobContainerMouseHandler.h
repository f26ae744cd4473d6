#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class HVXKnobContainer;

// What the mouse does on a knob container: hovering shows the value or the modulation depth in the
// name label, a right-click opens the parameter menu, a control-click opens or closes the modulation
// matrix on the parameter (or on the container's own modulator), a double-click on the knob resets
// the parameter, the wheel is left to a knob that scrolls, and a modulation source dropped on the
// container connects to the parameter.
//
// Every mouse event over the container or any of its children reaches the handlers below exactly
// once: the container hands over its own events, and as a listener on the container this takes
// those of the children. Message thread only.
class HVXKnobContainerMouseHandler : public juce::MouseListener
{
public:
    explicit HVXKnobContainerMouseHandler (HVXKnobContainer& owner);
    ~HVXKnobContainerMouseHandler() override;

    // Events of the container or of any child, each exactly once.
    void handleMouseEnter (const juce::MouseEvent& event);
    void handleMouseExit (const juce::MouseEvent& event);
    void handleMouseDown (const juce::MouseEvent& event);
    void handleMouseDoubleClick (const juce::MouseEvent& event);

    // True where the knob under the wheel scrolls itself; otherwise the wheel goes on to the parent.
    bool knobTakesWheel (const juce::MouseEvent& event) const;

    bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details) const;
    void itemDropped (const juce::DragAndDropTarget::SourceDetails& details);

    void showInModulationMatrix();
    void selectCustomModulatorInMatrix();

    // The component or one of its parents is disabled: it takes no mouse and shows no change.
    static bool isDisabledWithAncestors (const juce::Component& component);

    // The events of the children; the container's own come through the handlers above.
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;

private:
    bool isFromChild (const juce::MouseEvent& event) const;
    bool isKnobPart (const juce::Component* component) const;
    bool isInsideLinkedControl (const juce::Component* component) const;
    bool startsCustomModulatorAction (const juce::Component* origin) const;
    void postMessage (const juce::String& name) const;
    void showMenu (const juce::MouseEvent& event);
    void toggleMatrix (const juce::Component* origin);

    HVXKnobContainer& container;

    JUCE_DECLARE_NON_COPYABLE (HVXKnobContainerMouseHandler)
};
