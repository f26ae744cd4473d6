/*
 * Keeps the matrix selection exclusive: choosing a modulator drops a chosen parameter, and the
 * reverse. Each setter rejects negative indices, clears the pending flag, unselects the other kind
 * with its own notification, and stores the new index and geometry before announcing them. Both
 * kinds share one bounds field, which belongs to whichever was selected last.
 */
#include "params/HVXModulationMatrixState.h"

HVXModulationMatrixState::HVXModulationMatrixState (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor)
{
}

HVXModulationMatrixState::~HVXModulationMatrixState() = default;

bool HVXModulationMatrixState::hasSelectionGeometry() const noexcept
{
    return selectionBounds.getWidth() > 0.0f && selectionBounds.getHeight() > 0.0f;
}

void HVXModulationMatrixState::setSelectedModulator (int modulatorIndex, juce::Rectangle<float> bounds, juce::Path outline)
{
    if (modulatorIndex < 0)
        return;

    pendingSelection = false;

    if (selectedParameter >= 0)
    {
        // The index is reset before the call, so a listener already sees no parameter; the new
        // modulator follows in a second notification.
        selectedParameter = -1;
        notifyParameterChanged();
    }

    if (modulatorIndex == selectedModulator && hasSelectionGeometry())
        return;

    selectedModulator = modulatorIndex;
    selectionBounds = bounds;
    modulatorPath = std::move (outline);
    notifyModulatorChanged();
}

void HVXModulationMatrixState::setSelectedParameter (int parameterIndex, juce::Rectangle<float> bounds, juce::Rectangle<float> area)
{
    if (parameterIndex < 0)
        return;

    pendingSelection = false;

    if (selectedModulator >= 0)
    {
        selectedModulator = -1;
        notifyModulatorChanged();
    }

    // If a modulator was selected until now, selectedParameter is -1, so bounds left over from
    // that modulator cannot stop the new selection here.
    if (parameterIndex == selectedParameter && hasSelectionGeometry())
        return;

    selectedParameter = parameterIndex;
    selectionBounds = bounds;

    // The row's area spans the selected item vertically, whichever way round its bounds are given.
    const auto top = std::min (bounds.getY(), bounds.getBottom());
    parameterArea = area.withY (top).withHeight (std::max (0.0f, bounds.getHeight()));

    modulatorPath.clear();
    notifyParameterChanged();
}

void HVXModulationMatrixState::notifyModulatorChanged()
{
    listeners.callExcludingOnMessageThread (nullptr, [] (Listener& listener) { listener.selectedModulatorChanged(); });
}

void HVXModulationMatrixState::notifyParameterChanged()
{
    listeners.callExcludingOnMessageThread (nullptr, [] (Listener& listener) { listener.selectedParameterChanged(); });
}
