/*
 * Builds test processors and checks that their settings and log files lie under a temporary root,
 * that managers and host parameters are in place, and that logging and messaging take effect at
 * once. The first test asserts the manager pointers early because its later checks go through
 * them. The second hands one processor's root to another and compares their settings paths.
 */
#include "foundation/HVXGlobalInfo.h"
#include "foundation/HVXLogStream.h"
#include "foundation/HVXLogger.h"
#include "foundation/HVXMessageListener.h"
#include "foundation/HVXMessageManager.h"
#include "foundation/HVXMessageManagerInterface.h"
#include "foundation/HVXSessionInfo.h"
#include "params/HVXParameter.h"
#include "params/HVXParameterManager.h"
#include "support/JuceTestEnvironment.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

using namespace varnel::test;

TEST (TestProcessor, BuildsTheFoundationManagersAndHostParametersUnderItsDataRoot)
{
    TestProcessor processor;
    const auto& root = processor.getTempDataRoot().getRoot();

    ASSERT_NE (processor.getGlobalInfo(), nullptr);
    ASSERT_NE (processor.getSessionInfo(), nullptr);
    ASSERT_NE (processor.getLogger(), nullptr);
    ASSERT_NE (processor.getThreadPoolManager(), nullptr);
    ASSERT_NE (processor.getMessageManager(), nullptr);
    ASSERT_NE (processor.getParameterManager(), nullptr);
    EXPECT_EQ (&processor.getAudioProcessor(), &processor);

    // Global settings were written under the temporary root, with their start-up values.
    EXPECT_TRUE (processor.getGlobalInfoObject().getSettingsFile().isAChildOf (root));
    EXPECT_TRUE (processor.getGlobalInfoObject().getSettingsFile().existsAsFile());
    EXPECT_TRUE ((bool) processor.getGlobalInfo()->getProperty ("TOOLTIP_STATE", false));
    EXPECT_TRUE (processor.getSessionInfo()->tree.hasProperty (HVXSessionInfo::sessionIdKey));

    // The host sees the eleven parameters in definition order.
    ASSERT_EQ (processor.getParameters().size(), 11);
    // Index 3 is the fourth parameter, and the size assertion above keeps it in range. The cast is
    // needed to reach getParameterID on the parameter itself.
    EXPECT_EQ (dynamic_cast<HVXParameter*> (processor.getParameters()[3])->getParameterID(), "HVXVarnelFilterNode_Main_Cutoff");
    EXPECT_EQ (processor.getParameters()[3]->getName (100), "Cutoff");

    // The logger writes into the log file under the root.
    processor.getOrCreateLogger() << LogLevel::warn << "test processor line";
    EXPECT_TRUE (HVXLogger::getLogFile().isAChildOf (root));
    EXPECT_TRUE (HVXLogger::getLogFile().loadFileAsString().contains ("test processor line"));

    // The bus delivers on the message thread.
    juce::String received;
    HVXMessageListener listener (&processor);
    listener.onMessage = [&] (const HVXMessage* message) { received = message->name; };
    listener.subscribe ("TEST_MESSAGE");
    // The result is checked with no message loop run in between, so delivery has to finish inside
    // this call. The handler and the subscription must be in place first.
    processor.getMessageManager()->postMessage ("TEST_MESSAGE");
    EXPECT_EQ (received, "TEST_MESSAGE");
}

TEST (TestProcessor, ASecondProcessorSharesTheFirstOnesRoot)
{
    TestProcessor first;
    {
        // The inner scope ends this processor before the first one, whose root it was given.
        TestProcessor second (first.getTempDataRoot());
        EXPECT_EQ (second.getGlobalInfoObject().getSettingsFile(), first.getGlobalInfoObject().getSettingsFile());
    }

    EXPECT_TRUE (first.getGlobalInfoObject().getSettingsFile().isAChildOf (first.getTempDataRoot().getRoot()));
}
