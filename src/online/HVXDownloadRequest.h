#pragma once

#include "online/HVXRequestBase.h"

// The installer download: the reply body of an address the web service named, into the installer
// file of its version. A failed download is tried once more. Sends no extra headers. A lost
// connection seen by it raises the connection issue.
class HVXDownloadRequest : public HVXRequestBase
{
public:
    explicit HVXDownloadRequest (HVXProcessorInterface* processor);

    // Sets the address and target, and both callbacks to do nothing.
    void initialize (const juce::String& address, const juce::File& target);

    bool shouldRetry (const HVXRequestResponse& response) override;

    // Whether an address the web service named may be downloaded from: one with https, or one on
    // the very scheme, host and port of the configured base address (a deployment's own server,
    // also a local test server). An address with user information before its host is refused.
    static bool isAcceptableAddress (const juce::String& address, const juce::String& baseAddress);
};
