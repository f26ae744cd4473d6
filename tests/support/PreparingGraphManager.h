#pragma once

#include "graph/HVXAudioGraphManagerInterface.h"

#include <functional>

namespace varnel::test
{
// A graph manager whose only working operation is the one a node uses for itself: preparing it.
class PreparingGraphManager : public HVXAudioGraphManagerInterface
{
public:
    std::function<void (int)> onPrepareNode;
    int prepareCalls = 0;

    HVXProcessorNodeBase* getNode (int) override { return nullptr; }
    juce::Array<HVXProcessorNodeBase*> getProcessorNodes() override { return {}; }
    void connect (int, int, int, int, bool) override {}
    void disconnect (int, int, int, int, bool) override {}
    bool isConnected (int, int, int, int) override { return false; }
    bool isConnected (int, int) override { return false; }
    bool isInputChannelConnected (int, int) override { return false; }
    void disconnectInput (int, int) override {}
    int getInputSource (int, int) override { return -1; }
    void setNodeBypassed (int, bool) override {}
    bool isNodeBypassed (int) override { return false; }
    HVXProcessorGroup* getPrimaryGroup (int) override { return nullptr; }
    HVXProcessorGroup* getSecondaryGroup (int) override { return nullptr; }
    juce::ValueTree saveConnections (const juce::String&) override { return {}; }
    void restoreConnections (juce::ValueTree) override {}
    void setRebuildsEnabled (bool) override {}
    void reset() override {}
    void prepareNode (int nodeId) override
    {
        ++prepareCalls;
        if (onPrepareNode)
            onPrepareNode (nodeId);
    }
    void releaseNode (int) override {}
    void requestNodeRelease (int) override {}
    bool hasBeenPrepared() override { return true; }
    void triggerRebuild() override {}
    bool markRebuildPending() override { return false; }
    bool isRebuildPending() override { return false; }
    void addGraphListener (GraphListener*) override {}
    void removeGraphListener (GraphListener*) override {}
};
} // namespace varnel::test
