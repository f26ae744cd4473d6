#pragma once

#include <juce_core/juce_core.h>

class HVXRequestBase;

// The WARN entry a request writes to the product log when it ends without a 200. At the usual
// thresholds it is one line; at TRACE and DEBUG it is a framed block with the request's identifier,
// name, outcome, address, headers, query parameters, body and reply text. Secrets are masked: a
// header, query parameter or JSON member whose name holds one of the filter words (compared
// without regard to case) shows "[FILTERED]" as its value, and a body that mentions a filter word
// is shown masked. Reply text is cut after maxLoggedReplyChars characters, so that a large reply
// cannot flood the log.
class HVXRequestFailureLog
{
public:
    // Chooses the form by the logger's threshold and writes the entry through the processor's log
    // stream, in one write. Runs on the thread that performed the request.
    static void write (const HVXRequestBase& request);

    // prefix + "request failed. status=" + status name [+ " code=" + code]
    static juce::String buildShortForm (const HVXRequestBase& request);
    static juce::String buildBlock (const HVXRequestBase& request);

    // Whether a header, parameter or member name holds a filter word.
    static bool matchesFilterWord (const juce::String& name);

    static const juce::StringArray filterWords;
    static const juce::String mask;
    static constexpr int maxLoggedReplyChars = 4096;

private:
    HVXRequestFailureLog() = delete;
};
