#pragma once

#include <array>
#include <functional>
#include <vector>

class HVXProcessorNodeBase;

// The per-voice modulation holder of a node: callbacks and per-voice level lists for nodes that run
// voices. A node of this product runs none (voice count 0), so nothing here ever moves; the holder is
// part of every node all the same, and a node's prepare resets it through resetVoices.
class HVXNodeHandler_VoicedMods
{
public:
    static constexpr int numCallbacks = 7;
    static constexpr int numPerVoiceLists = 5;
    static constexpr float defaultLevelFloor = -10000.0f;

    explicit HVXNodeHandler_VoicedMods (HVXProcessorNodeBase& owner);
    ~HVXNodeHandler_VoicedMods();

    // For a holder with voices: rewinds the voice cursor, forgets the active voices, fills the first
    // and the fourth per-voice list with the level floor (one entry per voice) and calls the
    // voices-reset callback. Does nothing while the voice count is 0.
    void resetVoices();

    std::array<std::function<void()>, numCallbacks> callbacks;
    int voiceCount = 0;
    std::array<std::vector<float>, numPerVoiceLists> perVoiceLists;
    std::vector<int> activeVoices;
    int voiceCursor = 0;
    int voiceOffset = 0;
    float levelFloor = defaultLevelFloor;

    HVXProcessorNodeBase& getOwner() const noexcept { return owner; }

private:
    static constexpr int voicesResetCallback = 1;
    static constexpr int firstLevelList = 0;
    static constexpr int secondLevelList = 3;

    HVXProcessorNodeBase& owner;
};
