#pragma once

#include "foundation/HVXSessionInfo.h"
#include "online/HVXAnalyticsManager.h"
#include "online/HVXEventRequest.h"
#include "online/HVXNewSessionFunnel.h"
#include "OnlineTestSupport.h"
#include "support/JuceTestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace varnel::test
{
// A test processor whose editor a test opens and closes.
class ProcessorWithEditor : public TestProcessor
{
public:
    ~ProcessorWithEditor() override
    {
        stopBackgroundWork();
        closeEditor();
    }

    juce::AudioProcessorEditor* createEditor() override { return new Editor (*this); }
    bool hasEditor() const override { return true; }

    void openEditor()
    {
        if (editor == nullptr)
            editor.reset (createEditorIfNeeded());
    }
    void closeEditor() { editor.reset(); }

private:
    struct Editor : juce::AudioProcessorEditor
    {
        explicit Editor (juce::AudioProcessor& processor) : juce::AudioProcessorEditor (processor) { setSize (100, 100); }
        void paint (juce::Graphics&) override {}
    };

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// An analytics manager over a processor whose events go to a local server, with a clock the test
// moves by hand.
class AnalyticsTest : public ::testing::Test
{
protected:
    AnalyticsTest()
    {
        server.setReply (HVXEventRequest::endpointPath, ScriptedReply::withStatus (200));
        pointServiceAt (processor, server);
        analytics = std::make_unique<HVXAnalyticsManager> (&processor, HVXMillisecondClock ([this] { return now.load(); }));
    }

    ~AnalyticsTest() override { analytics.reset(); }

    bool isNewSession()
    {
        return (bool) processor.getSessionInfo()->tree.getProperty (HVXSessionInfo::isNewSessionKey);
    }

    void setNewSession (bool isNew)
    {
        processor.getSessionInfo()->tree.setProperty (HVXSessionInfo::isNewSessionKey, isNew, nullptr);
    }

    // The bodies of the event posts received so far, in order of arrival.
    std::vector<nlohmann::json> receivedEvents() const
    {
        std::vector<nlohmann::json> events;

        for (const auto& request : server.getRequests())
            if (request.path == HVXEventRequest::endpointPath)
                events.push_back (nlohmann::json::parse (request.getBodyText().toStdString()));

        return events;
    }

    // Waits for `count` event posts in all, then answers the "event_json" of the last one named.
    nlohmann::json waitForEvent (int count, const std::string& eventName) const
    {
        EXPECT_TRUE (server.waitForRequests (count, 10000, HVXEventRequest::endpointPath));

        const auto events = receivedEvents();

        for (auto body = events.rbegin(); body != events.rend(); ++body)
            if (body->at ("event_name") == eventName)
                return body->at ("event_json");

        ADD_FAILURE() << "no event " << eventName;
        return {};
    }

    // Lets queued requests reach the server and posted calls run.
    static void settle() { pumpMessages (200); }

    LocalHttpServer server;
    ProcessorWithEditor processor;
    std::atomic<juce::int64> now { 1700000000000 };
    std::unique_ptr<HVXAnalyticsManager> analytics;
};
} // namespace varnel::test
