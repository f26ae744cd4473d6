/*
 * Puts a node's voice data back to its starting values and then reports it through a callback.
 */
#include "graph/HVXNodeHandler_VoicedMods.h"

HVXNodeHandler_VoicedMods::HVXNodeHandler_VoicedMods (HVXProcessorNodeBase& ownerNode)
    : owner (ownerNode)
{
}

HVXNodeHandler_VoicedMods::~HVXNodeHandler_VoicedMods() = default;

void HVXNodeHandler_VoicedMods::resetVoices()
{
    if (voiceCount <= 0)
        return;

    voiceCursor = 0;
    activeVoices.clear();
    perVoiceLists[(size_t) firstLevelList].assign ((size_t) voiceCount, levelFloor);
    perVoiceLists[(size_t) secondLevelList].assign ((size_t) voiceCount, levelFloor);

    // Called last, so the callback finds everything already reset. An unset one is skipped, since
    // calling it would throw.
    if (auto& onVoicesReset = callbacks[(size_t) voicesResetCallback])
        onVoicesReset();
}
