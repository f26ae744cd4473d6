/*
 * Sets up a file download and judges whether its address may be used. splitAddress reduces an
 * address to scheme and authority, the two parts isAcceptableAddress compares. initialize takes
 * its address unchecked, so the check has to come first.
 */
#include "online/HVXDownloadRequest.h"

namespace
{
struct AddressParts
{
    juce::String scheme;
    juce::String authority; // host and port, lower-case
};

std::optional<AddressParts> splitAddress (const juce::String& address)
{
    const auto text = address.trim();
    const auto schemeEnd = text.indexOf ("://");

    // Zero is refused as well: the separator is there but no scheme precedes it.
    if (schemeEnd <= 0)
        return std::nullopt;

    const auto rest = text.substring (schemeEnd + 3);
    // A negative index means no path, query or fragment follows, and the whole rest is the
    // authority.
    const auto authorityEnd = rest.indexOfAnyOf ("/?#");
    const auto authority = authorityEnd < 0 ? rest : rest.substring (0, authorityEnd);

    if (authority.isEmpty() || authority.containsAnyOf ("@\\ \t\r\n"))
        return std::nullopt;

    return AddressParts { text.substring (0, schemeEnd).toLowerCase(), authority.toLowerCase() };
}
} // namespace

HVXDownloadRequest::HVXDownloadRequest (HVXProcessorInterface* processor)
    : HVXRequestBase ("Download Request", processor)
{
}

void HVXDownloadRequest::initialize (const juce::String& address, const juce::File& target)
{
    kind = HVXRequestKind::Download;
    url = address;
    targetFile = target;
    onSuccess = [] (const HVXRequestResponse&) {};
    onFailure = [] (const HVXRequestResponse&) {};
}

bool HVXDownloadRequest::shouldRetry (const HVXRequestResponse&)
{
    return true;
}

bool HVXDownloadRequest::isAcceptableAddress (const juce::String& address, const juce::String& baseAddress)
{
    const auto parts = splitAddress (address);

    if (! parts.has_value())
        return false;

    if (parts->scheme == "https")
        return true;

    const auto base = splitAddress (baseAddress);
    // With base http and host:8080, http on HOST:8080 passes; host:9090 does not.
    return base.has_value() && base->scheme == parts->scheme && base->authority == parts->authority;
}
