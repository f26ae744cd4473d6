#pragma once

#include "params/HVXSafeListenerList.h"
#include "foundation/HVXProcessorAccess.h"

#include <juce_graphics/juce_graphics.h>

// What the modulation matrix has selected: either one modulator or one parameter, never both, with
// the on-screen geometry the matrix draws the selection with. Listeners are told on the message
// thread when the selected modulator or parameter changes.
//
// Indices are from 0; -1 means none.
class HVXModulationMatrixState : public HVXProcessorAccess
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void selectedModulatorChanged() {}
        virtual void selectedParameterChanged() {}
    };

    explicit HVXModulationMatrixState (HVXProcessorInterface* processor);
    ~HVXModulationMatrixState();

    // Selects a modulator (an index below 0 changes nothing) with its bounds and outline. A selected
    // parameter is unselected first. Selecting the modulator already selected changes nothing while
    // the stored bounds are not empty, so that a selection keeps its geometry.
    void setSelectedModulator (int modulatorIndex, juce::Rectangle<float> bounds, juce::Path outline);

    // Selects a parameter (an index below 0 changes nothing) with its bounds and the area of its
    // row; a selected modulator is unselected first. The stored area takes the vertical extent of
    // the bounds.
    void setSelectedParameter (int parameterIndex, juce::Rectangle<float> bounds, juce::Rectangle<float> area);

    // A selection the matrix asked for but has not made yet; both selections clear it.
    void setPendingSelection (bool isPending) noexcept { pendingSelection = isPending; }
    bool isSelectionPending() const noexcept { return pendingSelection; }

    int getSelectedModulator() const noexcept { return selectedModulator; }
    int getSelectedParameter() const noexcept { return selectedParameter; }
    juce::Rectangle<float> getSelectionBounds() const noexcept { return selectionBounds; }
    const juce::Path& getModulatorPath() const noexcept { return modulatorPath; }
    juce::Rectangle<float> getParameterArea() const noexcept { return parameterArea; }

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

private:
    bool hasSelectionGeometry() const noexcept;
    void notifyModulatorChanged();
    void notifyParameterChanged();

    bool pendingSelection = false;
    int selectedModulator = -1;
    int selectedParameter = -1;
    juce::Rectangle<float> selectionBounds;
    juce::Path modulatorPath;
    juce::Rectangle<float> parameterArea;
    HVXSafeListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE (HVXModulationMatrixState)
};
