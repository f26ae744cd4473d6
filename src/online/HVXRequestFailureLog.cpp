/*
 * Turns a failed request into one warning in the product log, reading the request's fields and its
 * lastResponse without changing them. write picks the form from the logger's threshold: a single
 * line normally, or a framed block with headers, query, body and reply at debug level or below.
 * The block's printers share one word list, and header values, query values and JSON members whose
 * names contain one of its words are replaced by the mask.
 */
#include "online/HVXRequestFailureLog.h"

#include "foundation/HVXLogStream.h"
#include "foundation/HVXLogger.h"
#include "foundation/HVXProcessorInterface.h"
#include "online/HVXRequestBase.h"

#include <nlohmann/json.hpp>

namespace
{
using Json = nlohmann::json;

constexpr int jsonIndent = 2;
const juce::String frameLine (juce::String::repeatedString ("=", 61));
// Two side rules of 18 and a title of 25 characters, blanks included, add up to the 61 of the
// frame line. The END title has an extra blank on each side to keep that width.
const juce::String sideRule (juce::String::repeatedString ("=", 18));

std::string toUtf8 (const juce::String& text)
{
    return text.toStdString();
}

juce::String fromUtf8 (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

// JSON text with an indent of two blanks; bytes that are not UTF-8 are replaced, never thrown at.
juce::String printJson (const Json& value)
{
    // The replace handler matters because dump would otherwise throw on invalid UTF-8, and
    // requests report failures without exceptions.
    return fromUtf8 (value.dump (jsonIndent, ' ', false, Json::error_handler_t::replace));
}

void maskMembers (Json& value)
{
    if (value.is_object())
    {
        for (auto& [key, member] : value.items())
        {
            // A matching name loses its whole value, even an object or array; other members are
            // searched further down. In {"user":{"accessToken":"x"},"n":1} only the inner value
            // changes.
            if (HVXRequestFailureLog::matchesFilterWord (fromUtf8 (key)))
                member = toUtf8 (HVXRequestFailureLog::mask);
            else
                maskMembers (member);
        }
    }
    else if (value.is_array())
    {
        for (auto& element : value)
            maskMembers (element);
    }
}

bool containsFilterWord (const juce::String& text)
{
    // Matches anywhere in the text and in any case: "client_KEY" contains "_key", and "Basalt"
    // contains "salt".
    for (const auto& word : HVXRequestFailureLog::filterWords)
        if (text.containsIgnoreCase (word))
            return true;

    return false;
}

juce::String printHeaders (const juce::StringArray& headerLines)
{
    auto lines = Json::array();

    for (const auto& line : headerLines)
    {
        // Only the part before the colon decides: "X-Auth-Token: abc" is logged as "X-Auth-Token:
        // [FILTERED]". A line without a colon is tested whole.
        const auto headerName = line.upToFirstOccurrenceOf (":", false, false);

        lines.push_back (toUtf8 (HVXRequestFailureLog::matchesFilterWord (headerName)
                                     ? headerName + ": " + HVXRequestFailureLog::mask
                                     : line));
    }

    return printJson (lines);
}

juce::String printQueryParameters (const juce::StringPairArray& parameters)
{
    // A JSON object sorts its keys, so the log shows the parameters alphabetically and not in the
    // order they were sent.
    auto object = Json::object();
    const auto& keys = parameters.getAllKeys();
    const auto& values = parameters.getAllValues();

    for (int i = 0; i < keys.size(); ++i)
        object[toUtf8 (keys[i])] = toUtf8 (HVXRequestFailureLog::matchesFilterWord (keys[i])
                                               ? HVXRequestFailureLog::mask
                                               : values[i]);

    // Line breaks inside values show as real line breaks, not as escapes.
    return printJson (object).replace ("\\n", "\n");
}

juce::String printPostBody (const juce::String& body)
{
    // A body without a filter word is logged exactly as it was sent. One with a match is parsed
    // and printed again, so its spacing and member order can differ.
    if (! containsFilterWord (body))
        return body;

    // The false turns exceptions off: text that is not JSON gives a discarded value, which is no
    // object. Such a body, like a top-level array, is replaced whole because its members cannot be
    // masked by name.
    auto parsed = Json::parse (toUtf8 (body), nullptr, false);

    if (! parsed.is_object())
        return HVXRequestFailureLog::mask;

    maskMembers (parsed);
    return printJson (parsed);
}

juce::String printReplyText (const juce::String& text)
{
    const auto maxChars = HVXRequestFailureLog::maxLoggedReplyChars;

    if (text.length() <= maxChars)
        return text;

    // A reply 100 characters over the limit ends in "... [100 more characters not logged]".
    return text.substring (0, maxChars) + "... [" + juce::String (text.length() - maxChars)
           + " more characters not logged]";
}

HVXRequestResponse storedResponse (const HVXRequestBase& request)
{
    // A request that has not been performed yet is described by a default response.
    return request.lastResponse.value_or (HVXRequestResponse {});
}
} // namespace

// Headers, query parameters and post bodies all use this list, so a new word takes effect in all
// three.
const juce::StringArray HVXRequestFailureLog::filterWords {
    "password", "passw", "secret", "token", "_key", "crypt", "salt", "certificate", "otp", "ssn"
};

const juce::String HVXRequestFailureLog::mask { "[FILTERED]" };

bool HVXRequestFailureLog::matchesFilterWord (const juce::String& name)
{
    return containsFilterWord (name);
}

juce::String HVXRequestFailureLog::buildShortForm (const HVXRequestBase& request)
{
    const auto response = storedResponse (request);
    // Leaves out address, headers, parameters and texts, so at the usual level none of them reach
    // the log.
    auto line = request.logPrefix() + "request failed. status=" + getRequestStatusName (response.status);

    if (response.code.has_value())
        line << " code=" << *response.code;

    return line;
}

juce::String HVXRequestFailureLog::buildBlock (const HVXRequestBase& request)
{
    const auto response = storedResponse (request);
    juce::String block;

    block << frameLine << "\n"
          << sideRule << "  BEGIN REQUEST FAILURE  " << sideRule << "\n"
          << "RID: " << request.requestId << "\n"
          << "Name: " << request.name << "\n"
          << "Status: \"" << getRequestStatusName (response.status) << "\"";

    if (response.code.has_value())
        block << " Code: " << *response.code;

    block << "\n"
          << "Endpoint: " << request.url << "\n";

    // Headers and post body are left out when empty, whereas the query section is always printed
    // and shows {} without parameters.
    if (! request.headers.isEmpty())
        block << "Extra Headers: " << printHeaders (request.headers) << "\n";

    block << "Query Parameters:\n"
          << printQueryParameters (request.queryParameters) << "\n";

    if (request.postBody.isNotEmpty())
        block << "Post Body Data:\n"
              << printPostBody (request.postBody) << "\n";

    block << "Response Text: " << (response.text.has_value() ? printReplyText (*response.text) : juce::String ("No response text."))
          << "\n"
          << sideRule << "   END REQUEST FAILURE   " << sideRule << "\n"
          << frameLine << "\n";

    return block;
}

void HVXRequestFailureLog::write (const HVXRequestBase& request)
{
    // Takes no use of the processor itself; perform calls it while holding one, and another caller
    // would need to do the same.
    auto* processor = request.getProcessorInterface();

    if (processor == nullptr)
        return;

    const auto* logger = processor->getLogger();
    // Without a logger the threshold counts as info. It is read before getOrCreateLogger, which
    // may create one.
    const auto threshold = logger != nullptr ? logger->getLogLevel() : (int) LogLevel::info;
    const auto detailed = threshold <= (int) LogLevel::debug;

    processor->getOrCreateLogger() << LogLevel::warn << (detailed ? buildBlock (request) : buildShortForm (request));
}
