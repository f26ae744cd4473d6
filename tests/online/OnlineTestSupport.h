#pragma once

#include "foundation/HVXGlobalInfo.h"
#include "foundation/HVXLogger.h"
#include "foundation/HVXMessageListener.h"
#include "foundation/HVXSharedVocabulary.h"
#include "online/HVXRequestBase.h"
#include "online/HVXServiceAddress.h"
#include "support/LocalHttpServer.h"
#include "support/TestProcessor.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace varnel::test
{
// A StringArray of juce::Strings (the braced form is ambiguous for StringArray's constructors).
inline juce::StringArray stringList (std::initializer_list<juce::String> items)
{
    juce::StringArray list;

    for (const auto& item : items)
        list.add (item);

    return list;
}

// Points the processor's production address at the local server.
inline void pointServiceAt (TestProcessor& processor, const LocalHttpServer& server)
{
    processor.getGlobalInfoObject().setProperty (GlobalSettingsKeys::productionServiceAddress, server.getBaseAddress());
}

// The product log as written so far.
inline juce::String readProductLog()
{
    return HVXLogger::getLogFile().loadFileAsString();
}

// Records the messages of the given names that reach the processor's bus listeners, in order.
class MessageRecorder
{
public:
    MessageRecorder (HVXProcessorInterface& processor, const juce::StringArray& names)
        : listener (&processor)
    {
        listener.onMessage = [this] (const HVXMessage* message) { received.push_back (*message); };

        for (const auto& name : names)
            listener.subscribe (name);
    }

    juce::StringArray names() const
    {
        juce::StringArray result;

        for (const auto& message : received)
            result.add (message.name);

        return result;
    }

    int count (const juce::String& name) const
    {
        return (int) std::count_if (received.begin(), received.end(), [&] (const auto& m) { return m.name == name; });
    }

    void clear() { received.clear(); }

    std::vector<HVXMessage> received;

private:
    HVXMessageListener listener;
};

// A request whose kind, retry and address the test sets; both callbacks count their calls.
class ScriptedRequest : public HVXRequestBase
{
public:
    explicit ScriptedRequest (HVXProcessorInterface* processor, const juce::String& requestName = "Scripted Request")
        : HVXRequestBase (requestName, processor)
    {
        onSuccess = [this] (const HVXRequestResponse&) { ++successCalls; };
        onFailure = [this] (const HVXRequestResponse&) { ++failureCalls; };
    }

    bool shouldRetry (const HVXRequestResponse&) override { return retries; }
    bool isBackgroundRequest() override { return background; }
    HVXRequestResponse performCustom() override { return customResponse; }

    bool retries = false;
    bool background = false;
    HVXRequestResponse customResponse;
    std::atomic<int> successCalls { 0 }, failureCalls { 0 };
};
} // namespace varnel::test
