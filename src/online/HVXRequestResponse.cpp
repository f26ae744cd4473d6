/*
 * Gives request statuses their log names and brings status and code into agreement when a response
 * is built.
 */
#include "online/HVXRequestResponse.h"

juce::String getRequestStatusName (HVXRequestStatus status)
{
    switch (status)
    {
        case HVXRequestStatus::Success: return "Success";
        case HVXRequestStatus::BadStatus: return "BadStatus";
        case HVXRequestStatus::NetworkFailure: return "NetworkFailure";
        case HVXRequestStatus::PermissionsFailure: return "PermissionsFailure";
        case HVXRequestStatus::FileFailure: return "FileFailure";
        case HVXRequestStatus::EarlyTermination: return "EarlyTermination";
        case HVXRequestStatus::JSONParseFailure: return "JSONParseFailure";
        case HVXRequestStatus::Unknown: return "Unknown";
    }

    // Reached only by a number cast into the enumeration, since every enumerator returns above.
    return "UNKNOWN REASON";
}

HVXRequestResponse::HVXRequestResponse (HVXRequestStatus statusToUse, std::optional<int> codeToUse,
                                        std::optional<juce::String> textToUse)
    : status (statusToUse), code (codeToUse), text (std::move (textToUse))
{
    // Success is tested first and overrides the code: Success with 404 becomes 200. BadStatus with
    // 200 loses the code, and NetworkFailure with 404 becomes BadStatus.
    if (status == HVXRequestStatus::Success)
        code = httpOk;
    else if (code.has_value() && *code == httpOk)
        code.reset();
    else if (code.has_value())
        status = HVXRequestStatus::BadStatus;
}
