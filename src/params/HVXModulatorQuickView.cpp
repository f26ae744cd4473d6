/*
 * Decides whether an action on a modulated parameter should switch the quick view to another
 * modulator. A request finds the manager, routing and parameter through the processor, tests them
 * against the graph and the quick-view state, and posts one bus message if every condition holds;
 * otherwise it ends silently.
 */
#include "params/HVXModulatorQuickView.h"

#include "foundation/HVXMessageManagerInterface.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSharedVocabulary.h"
#include "params/HVXModulationManager.h"
#include "params/HVXModulationRouting.h"
#include "params/HVXParameter.h"
#include "params/HVXParameterManagerInterface.h"

HVXModulatorQuickView::HVXModulatorQuickView (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor)
{
}

bool HVXModulatorQuickView::shouldShow (int parameterIndex, int modulatorIndex) const
{
    if (processorInterface == nullptr || parameterIndex < 0 || modulatorIndex < 0)
        return false;

    auto* modulationManager = processorInterface->getModulationManager();
    auto* parameterManager = processorInterface->getParameterManager();
    auto* routing = modulationManager != nullptr ? modulationManager->getRouting() : nullptr;
    auto* parameter = parameterManager != nullptr ? parameterManager->getParameter (parameterIndex) : nullptr;

    if (routing == nullptr || parameter == nullptr)
        return false;

    const auto& definition = parameter->getDefinition();

    // The modulator's input channel on the parameter's node is its index plus the parameter's
    // offset: modulator 2 with offset 4 is looked up on channel 6.
    return definition.modulatable
           && routing->isConnected (HVXModulationManager::modulatorNodeId, 0, definition.nodeId,
                                    modulatorIndex + definition.modulationIndexOffset)
           && quickViewModulators.contains (modulatorIndex)
           && shownModulator >= 0
           && shownModulator != modulatorIndex
           && definition.nodeId != HVXModulationManager::modulatorNodeId
           && routing->nodeExists (HVXModulationManager::modulatorNodeId);
}

void HVXModulatorQuickView::showModulatorQuickView (int parameterIndex, int modulatorIndex)
{
    if (! shouldShow (parameterIndex, modulatorIndex))
        return;

    // shouldShow has already ruled out a null processor, so only the bus itself is tested here.
    if (auto* bus = processorInterface->getMessageManager())
        bus->postMessage (MessageNames::showModulatorQuickView, modulatorIndex);
}
