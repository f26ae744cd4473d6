#pragma once

#include "plugin/VarnelFilterAudioProcessor.h"
#include "support/TempDataRoot.h"

#include <functional>
#include <memory>

class HVXActionableIssueManager;
class HVXGlobalInfo;
class HVXMessageManager;
class HVXParameterManager;
class HVXRequestManager;
class HVXThreadPoolManager;

namespace varnel::test
{
// A play head whose answer a test sets: `position` while `hasPosition` is true, else none.
class ScriptedPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override;

    // Sets a playing (or stopped) position at `timeInSamples` with a tempo of `bpm`.
    void setPlaying (bool isPlaying, juce::int64 timeInSamples, double bpm = 120.0);

    PositionInfo position;
    bool hasPosition = true;
};

// Whether a TestProcessor's start-up sends the plug-in's background requests (the health ping and
// the update check) or leaves them out, so that a test sees only the requests it makes.
enum class StartUpRequests
{
    leftOut,
    sent
};

namespace detail
{
// Prepares what a TestProcessor needs before its managers are built, as a base of it: the data
// root (which goes only after the managers are destroyed), the service addresses, and the quiet
// start-up while it is wanted.
class TestProcessorDataRoot
{
protected:
    TestProcessorDataRoot (const TempDataRoot* externalRoot, StartUpRequests startUpRequests);

    std::unique_ptr<TempDataRoot> ownDataRoot;
    const TempDataRoot& tempDataRoot;
    std::unique_ptr<HVXProcessorManagers::ScopedQuietStartUp> quietStartUp;
};
} // namespace detail

// The plug-in's own processor, built over a temporary data root so that every file it writes
// (settings, log) stays out of the user's folders. Tests reach the processor's managers through
// its processor interface, and the concrete managers through the accessors below.
//
// Nothing it sends leaves the machine: unless the settings under the data root already name the
// web service's addresses (a test pointing them at its own local server), both are set to a port on
// 127.0.0.1 on which nothing listens before the processor is built.
class TestProcessor : private detail::TestProcessorDataRoot,
                      public VarnelFilterAudioProcessor
{
public:
    // With a data root of its own, removed after the processor. The data root is process-wide: a
    // second processor alive at the same time should be built over the first's root, so that both
    // keep their files in one place.
    explicit TestProcessor (StartUpRequests startUpRequests = StartUpRequests::leftOut);

    // Over a data root the test made (to put files there first) or another processor's; it must
    // outlive the processor.
    explicit TestProcessor (const TempDataRoot& dataRoot, StartUpRequests startUpRequests = StartUpRequests::leftOut);

    // A class deriving from this one that lets background work run (requests, analytics) should
    // call stopBackgroundWork first in its own destructor, as this one does.
    ~TestProcessor() override;

    // One block as the plug-in wrapper runs it: under the callback lock, and while processing is
    // suspended the buffer is cleared instead of calling processBlock.
    void processBlockAsHost (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);

    // Runs `numBlocks` blocks of `blockSize` samples of a constant 1.0 on both channels through
    // processBlockAsHost; each block's output is handed to `inspect` when given.
    void runConstantBlocks (int numBlocks, int blockSize,
                            const std::function<void (const juce::AudioBuffer<float>&)>& inspect = {});

    HVXParameterManager& getParameterManagerObject();
    HVXGlobalInfo& getGlobalInfoObject();
    HVXMessageManager& getMessageManagerObject();
    HVXThreadPoolManager& getThreadPoolManagerObject();
    HVXActionableIssueManager& getActionableIssueManagerObject();
    HVXRequestManager& getRequestManagerObject();
    const TempDataRoot& getTempDataRoot() const noexcept { return tempDataRoot; }

private:
    JUCE_DECLARE_NON_COPYABLE (TestProcessor)
};
} // namespace varnel::test
