#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The outcome of one request, as the request engine reports it. The numeric values are fixed.
enum class HVXRequestStatus : int
{
    Success = 0,            // the server answered with status 200
    BadStatus = 1,          // the server answered with another status, or with a reply too large to take
    NetworkFailure = 2,     // no connection could be made, or the transfer broke off
    PermissionsFailure = 3, // a download's target cannot be written
    FileFailure = 4,        // a download's temporary file cannot be written or cannot replace the target
    EarlyTermination = 5,   // the job running a download was asked to stop
    JSONParseFailure = 6,   // a reply could not be read as JSON (reported by the requests' users)
    Unknown = 7             // nothing decided yet
};

// The name logs print for a status: "Success", "BadStatus", ... or "UNKNOWN REASON" for a value
// outside the enumeration.
juce::String getRequestStatusName (HVXRequestStatus status);

// The outcome of one request: its status, the HTTP code when a server answered, and the reply text
// of a web request that reached a server. A plain value.
//
// The three parts are kept consistent when a response is built from them: Success always carries
// the code 200; any other status never carries 200; and a present code makes a status other than
// Success into BadStatus. Success of a request is judged by the code, never by the status.
struct HVXRequestResponse
{
    HVXRequestResponse() = default;
    HVXRequestResponse (HVXRequestStatus status, std::optional<int> code, std::optional<juce::String> text);

    bool isSuccessful() const noexcept { return code.has_value() && *code == httpOk; }
    // Whether the server answered 503, the service's sign of maintenance.
    bool isMaintenance() const noexcept { return code.has_value() && *code == httpServiceUnavailable; }

    static constexpr int httpOk = 200;
    static constexpr int httpServiceUnavailable = 503;

    HVXRequestStatus status = HVXRequestStatus::Unknown;
    std::optional<int> code;
    std::optional<juce::String> text;
};
