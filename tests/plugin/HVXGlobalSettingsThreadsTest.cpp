#include "foundation/HVXGlobalInfo.h"
#include "foundation/HVXSafeXmlReader.h"
#include "online/HVXVersionRecords.h"
#include "support/JuceTestEnvironment.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace varnel::test;

namespace
{
// Counts the calls a tree's listener gets, and those that come on another thread than the message
// thread.
class ThreadRecorder : public juce::ValueTree::Listener
{
public:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
    {
        ++calls;

        if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
            ++callsOffTheMessageThread;
    }

    std::atomic<int> calls { 0 };
    std::atomic<int> callsOffTheMessageThread { 0 };
};

juce::Identifier workerKey (int index)
{
    return "WORKER_KEY_" + juce::String (index);
}
} // namespace

// The update check stores its versions from a worker. Keys the tree does not have yet grow its
// property list while the message thread walks it and controls listen to it: the tree and its
// listeners stay the message thread's, and the worker still reads back what it wrote.
TEST (GlobalSettingsThreads, AWorkersNewKeysReachTheTreeOnTheMessageThreadAndTheWorkerReadsItsOwn)
{
    constexpr int numKeys = 64;
    TestProcessor processor;
    auto* settings = processor.getGlobalInfo();
    auto& tree = settings->getValueTree();
    ThreadRecorder recorder;
    tree.addListener (&recorder);

    std::atomic<bool> finished { false };
    std::atomic<int> ownWritesNotRead { 0 };

    std::thread worker ([&] {
        for (int i = 0; i < numKeys; ++i)
        {
            // The update check's own way into the settings.
            hvx::setGlobalString (&processor, workerKey (i), juce::String (i));

            if (settings->getProperty (workerKey (i), {}).toString() != juce::String (i))
                ++ownWritesNotRead;
        }

        finished = true;
    });

    // Meanwhile the message thread reads the tree as the controls and the settings menu do.
    int walks = 0;

    while (! finished)
    {
        for (int i = 0; i < tree.getNumProperties(); ++i)
            (void) tree.getProperty (tree.getPropertyName (i)).toString();

        ++walks;
        pumpMessages (1);
    }

    worker.join();

    EXPECT_TRUE (pumpMessagesUntil (
        [&] {
            for (int i = 0; i < numKeys; ++i)
                if (! tree.hasProperty (workerKey (i)))
                    return false;

            return true;
        },
        10000));

    tree.removeListener (&recorder);

    EXPECT_GT (walks, 0);
    EXPECT_EQ (ownWritesNotRead.load(), 0);
    EXPECT_GE (recorder.calls.load(), numKeys);
    EXPECT_EQ (recorder.callsOffTheMessageThread.load(), 0);

    // Each write reached the file too, in the order it was made.
    const auto onDisk = HVXSafeXmlReader::parseFile (processor.getGlobalInfoObject().getSettingsFile());
    ASSERT_TRUE (onDisk.wasParsed());

    for (int i = 0; i < numKeys; ++i)
        EXPECT_EQ (onDisk.element->getStringAttribute (workerKey (i)), juce::String (i)) << i;

    // The keys came in the order they were written.
    int previous = -1;

    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i).toString();

        if (name.startsWith ("WORKER_KEY_"))
        {
            EXPECT_EQ (name.getTrailingIntValue(), previous + 1);
            previous = name.getTrailingIntValue();
        }
    }
}
