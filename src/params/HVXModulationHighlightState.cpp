/*
 * Keeps the highlighted and the selected modulator index and tells the listening controls after a
 * change. A listener reaches this state through its processor's modulation manager, both when it
 * is built and when it is destroyed, and does nothing when either is missing. Selecting a
 * modulator skips the notification when nothing changes; the other changing methods notify on each
 * call.
 */
#include "params/HVXModulationHighlightState.h"

#include "foundation/HVXProcessorInterface.h"
#include "params/HVXModulationManager.h"

namespace
{
HVXModulationHighlightState* findHighlightState (HVXProcessorInterface* processor)
{
    if (processor == nullptr)
        return nullptr;

    auto* modulationManager = processor->getModulationManager();
    return modulationManager != nullptr ? &modulationManager->getHighlightState() : nullptr;
}
} // namespace

HVXModulationHighlightState::Listener::Listener (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor)
{
    if (auto* state = findHighlightState (processorInterface))
        state->addListener (this);
}

HVXModulationHighlightState::Listener::~Listener()
{
    // Looked up again rather than kept from the constructor, so a manager already reported as null
    // is not touched.
    if (auto* state = findHighlightState (processorInterface))
        state->removeListener (this);
}

//==============================================================================
HVXModulationHighlightState::HVXModulationHighlightState (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor)
{
}

HVXModulationHighlightState::~HVXModulationHighlightState() = default;

void HVXModulationHighlightState::setSelectedModulator (int modulatorIndex)
{
    // Both must match: after unhighlightModulator the highlight is -1 while the selection stays,
    // so selecting the same modulator again still highlights it and notifies.
    if (highlightedModulator == modulatorIndex && selectedModulator == modulatorIndex)
        return;

    highlightedModulator = modulatorIndex;
    selectedModulator = modulatorIndex;
    notifyListeners();
}

bool HVXModulationHighlightState::unhighlightModulator (int)
{
    highlightedModulator = -1;
    notifyListeners();
    return true;
}

void HVXModulationHighlightState::sanitizeModulationHighlightState (int modulatorIndex)
{
    if (highlightedModulator == modulatorIndex)
        highlightedModulator = -1;

    if (defaultHighlight == modulatorIndex)
        defaultHighlight = -1;

    notifyListeners();
}

void HVXModulationHighlightState::resetToDefaultHighlight()
{
    highlightedModulator = -1;
    defaultHighlight = defaultModulator;
    notifyListeners();
}

void HVXModulationHighlightState::notifyListeners()
{
    listeners.callExcludingOnMessageThread (nullptr, [] (Listener& listener) { listener.modulationHighlightChanged(); });
}
