#pragma once

#include "support/PreparingGraphManager.h"
#include "support/TestProcessor.h"

namespace varnel::test
{
// A test processor whose graph manager only prepares the nodes that ask it to: a node made by the
// test stands alone in it, with the processor's host parameters.
class GraphProcessor : public TestProcessor
{
public:
    ~GraphProcessor() override { stopBackgroundWork(); }
    HVXAudioGraphManagerInterface* getAudioGraphManager() override { return &graphManager; }
    PreparingGraphManager graphManager;
};
} // namespace varnel::test
