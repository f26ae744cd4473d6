#pragma once

#include "params/HVXSafeListenerList.h"
#include "foundation/HVXProcessorAccess.h"

// Which modulator the modulation display highlights and which it shows as selected. The controls
// that draw modulation (knob containers, modulation sliders and rings) follow it through its
// listener and redraw when told; every change tells them, on the message thread.
//
// Indices are modulator indices from 0; -1 means none. The modulator a display shows as selected
// is selectedModulator when it is 0 or more, else defaultModulator.
class HVXModulationHighlightState : public HVXProcessorAccess
{
public:
    // A control that follows the highlight. It adds itself to the highlight state of its
    // processor's modulation manager when it is built and removes itself when it is destroyed.
    class Listener : public HVXProcessorAccess
    {
    public:
        explicit Listener (HVXProcessorInterface* processor);
        virtual ~Listener();

        virtual void modulationHighlightChanged() = 0;

    private:
        JUCE_DECLARE_NON_COPYABLE (Listener)
    };

    explicit HVXModulationHighlightState (HVXProcessorInterface* processor);
    ~HVXModulationHighlightState();

    // Highlights and selects the modulator; nothing happens (and nobody is told) when it is both
    // highlighted and selected already.
    void setSelectedModulator (int modulatorIndex);

    // Ends the highlight. The argument is not used; callers ignore the result.
    bool unhighlightModulator (int modulatorIndex);

    // Forgets a modulator that went away: the highlight and the default highlight, where they name
    // it, become none.
    void sanitizeModulationHighlightState (int modulatorIndex);

    // No highlight; the default highlight becomes the default modulator.
    void resetToDefaultHighlight();

    int getHighlightedModulator() const noexcept { return highlightedModulator; }
    int getDefaultHighlight() const noexcept { return defaultHighlight; }
    int getSelectedModulator() const noexcept { return selectedModulator; }
    int getDefaultModulator() const noexcept { return defaultModulator; }
    int getDisplayedModulator() const noexcept { return selectedModulator >= 0 ? selectedModulator : defaultModulator; }

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

private:
    void notifyListeners();

    int highlightedModulator = -1;
    int defaultHighlight = -1;
    int selectedModulator = -1;
    int defaultModulator = -1;
    HVXSafeListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE (HVXModulationHighlightState)
};
