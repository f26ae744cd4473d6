/*
 * Answers whether a bound value is locked by asking the session about the property first and the
 * parameter second; either lock alone is enough.
 */
#include "gui/foundation/HVXLockStateSource.h"

#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSessionInfo.h"
#include "foundation/HVXSharedVocabulary.h"

bool HVXLockStateSource::isLocked (HVXProcessorInterface* processor, const juce::Identifier& propertyId,
                                   const juce::Array<int>& treeKeys, int parameterIndex)
{
    auto* session = processor != nullptr ? processor->getSessionInfo() : nullptr;

    if (session == nullptr)
        return false;

    // Without tree keys slot 0 is asked; an unlocked property still falls through to the
    // parameter.
    if (propertyId.isValid() && session->isPropertyLocked (treeKeys.isEmpty() ? 0 : treeKeys.getFirst(), propertyId))
        return true;

    // An index outside the list reads as the empty identifier, which no lock carries.
    return parameterIndex >= 0 && session->isParameterLocked (FilterNodeParameterIds[parameterIndex]);
}
