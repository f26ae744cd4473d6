/*
 * Checks the text that HVXRequestFailureLog makes from a failed request: which names count as
 * secret, the full block, the one-line short form, and which of the two forms reaches the product
 * log at a given threshold. The formatting tests call the static builders on a ScriptedRequest
 * without a processor and compare literal text. The last test goes through write instead, with a
 * TestProcessor whose logger threshold changes for each case, and reads the result back from the
 * product log.
 */
#include "foundation/HVXLogger.h"
#include "online/HVXRequestFailureLog.h"
#include "OnlineTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace varnel::test;

constexpr const char* fixedId = "0123abcd-ef01-4234-8567-89abcdef0123";

// A request whose every field the block prints is fixed.
std::unique_ptr<ScriptedRequest> makeFailedRequest (HVXProcessorInterface* processor)
{
    auto request = std::make_unique<ScriptedRequest> (processor, "Event Request");
    request->requestId = fixedId;
    request->url = "http://127.0.0.1:1/api/v2/events";
    request->headers = { "User-Agent: Halvane Audio Client/Varnel Filter/1.4.0", "X-Api_Key: k-123", "X-Request-ID: 1" };
    // The raw line break in the value must reach the block unescaped, where it splits the locale
    // entry over two lines. The parameters are also added out of order: the block lists B,
    // access_token, locale, with the capital letter first.
    request->queryParameters.set ("locale", "en\nGB");
    request->queryParameters.set ("access_token", "abc");
    request->queryParameters.set ("B", "1");
    // Both secrets sit below the top level, one in a nested object and one in an object inside an
    // array, so masking has to descend through both kinds of container.
    request->postBody = "{\"event_name\":\"x\",\"nested\":{\"Password\":\"p\",\"ok\":[{\"otp_code\":1}]}}";
    request->lastResponse = HVXRequestResponse (HVXRequestStatus::BadStatus, 503, juce::String ("down"));
    return request;
}

TEST (RequestFailureLog, FilterWordsMatchAnywhereWithoutRegardToCase)
{
    // A word counts anywhere inside a name, so a harmless name such as Footprint matches as well.
    // The underscore matters: API_KEY matches and apikey does not.
    const struct
    {
        const char* name;
        bool matches;
    } cases[] = {
        { "access_token", true },
        { "API_KEY", true },
        { "Password", true },
        { "passwd", true },
        { "client_secret", true },
        { "Footprint", true },
        { "SSN", true },
        { "salted", true },
        { "locale", false },
        { "User-Agent", false },
        { "X-Request-ID", false },
        { "Content-Type", false },
        { "apikey", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (HVXRequestFailureLog::matchesFilterWord (c.name), c.matches) << c.name;
}

TEST (RequestFailureLog, TheBlockFramesEverythingAndMasksSecrets)
{
    const auto request = makeFailedRequest (nullptr);

    const juce::String expected =
        "=============================================================\n"
        "==================  BEGIN REQUEST FAILURE  ==================\n"
        "RID: 0123abcd-ef01-4234-8567-89abcdef0123\n"
        "Name: Event Request\n"
        "Status: \"BadStatus\" Code: 503\n"
        "Endpoint: http://127.0.0.1:1/api/v2/events\n"
        "Extra Headers: [\n"
        "  \"User-Agent: Halvane Audio Client/Varnel Filter/1.4.0\",\n"
        "  \"X-Api_Key: [FILTERED]\",\n"
        "  \"X-Request-ID: 1\"\n"
        "]\n"
        "Query Parameters:\n"
        "{\n"
        "  \"B\": \"1\",\n"
        "  \"access_token\": \"[FILTERED]\",\n"
        "  \"locale\": \"en\n"
        "GB\"\n"
        "}\n"
        "Post Body Data:\n"
        "{\n"
        "  \"event_name\": \"x\",\n"
        "  \"nested\": {\n"
        "    \"Password\": \"[FILTERED]\",\n"
        "    \"ok\": [\n"
        "      {\n"
        "        \"otp_code\": \"[FILTERED]\"\n"
        "      }\n"
        "    ]\n"
        "  }\n"
        "}\n"
        "Response Text: down\n"
        "==================   END REQUEST FAILURE   ==================\n"
        "=============================================================\n";

    EXPECT_EQ (HVXRequestFailureLog::buildBlock (*request), expected);
    // Dashes pad the name so that name, dashes and shortened id take 30 characters here: 13 + 9 +
    // 8.
    EXPECT_EQ (HVXRequestFailureLog::buildShortForm (*request),
               "[Event Request---------0123abcd] request failed. status=BadStatus code=503");
}

TEST (RequestFailureLog, OptionalSectionsBodiesAndLongReplies)
{
    ScriptedRequest request (nullptr, "Download Request");
    // With neither code nor text, the status line ends right after the status name and a fixed
    // phrase takes the place of the reply.
    request.lastResponse = HVXRequestResponse (HVXRequestStatus::NetworkFailure, std::nullopt, std::nullopt);

    auto block = HVXRequestFailureLog::buildBlock (request);
    EXPECT_TRUE (block.contains ("Status: \"NetworkFailure\"\n"));
    EXPECT_TRUE (block.contains ("Query Parameters:\n{}\n"));
    EXPECT_FALSE (block.contains ("Post Body Data:"));
    EXPECT_TRUE (block.contains ("Response Text: No response text.\n==================   END"));

    // A body that has a filter word but no named JSON value to mask is replaced whole: the form
    // text loses its harmless x=1 too, and the array is dropped although it is valid JSON.
    const struct
    {
        juce::String body, printed;
    } bodies[] = {
        { "plain body", "plain body" },
        { "token=abc&x=1", "[FILTERED]" },
        { "[\"secret\"]", "[FILTERED]" },
    };

    for (const auto& c : bodies)
    {
        request.postBody = c.body;
        EXPECT_TRUE (HVXRequestFailureLog::buildBlock (request).contains ("Post Body Data:\n" + c.printed + "\nResponse Text:"))
            << c.body;
    }

    // Reply text is cut, so that a large reply cannot flood the log.
    const auto longText = juce::String::repeatedString ("r", HVXRequestFailureLog::maxLoggedReplyChars + 904);
    request.lastResponse = HVXRequestResponse (HVXRequestStatus::BadStatus, 500, longText);
    block = HVXRequestFailureLog::buildBlock (request);
    EXPECT_TRUE (block.contains ("Response Text: " + longText.substring (0, HVXRequestFailureLog::maxLoggedReplyChars)
                                 + "... [904 more characters not logged]\n"));
}

TEST (RequestFailureLog, TheThresholdChoosesTheForm)
{
    TestProcessor processor;

    const struct
    {
        LogLevel threshold;
        bool block, shortForm;
    } cases[] = {
        { LogLevel::trace, true, false },
        { LogLevel::debug, true, false },
        { LogLevel::info, false, true },
        { LogLevel::warn, false, true },
        { LogLevel::error, false, false },
    };

    int index = 0;

    for (const auto& c : cases)
    {
        processor.getLogger()->setLogLevel ((int) c.threshold);
        auto request = makeFailedRequest (&processor);
        // Nothing clears the log between cases, so each needs its own id; otherwise the block
        // written at trace would satisfy the RID search at info. An id like case0-id has exactly
        // eight characters, so shortening it to eight loses nothing.
        request->requestId = "case" + juce::String (index++) + "-id";

        HVXRequestFailureLog::write (*request);

        const auto log = readProductLog();
        EXPECT_EQ (log.contains ("RID: " + request->requestId), c.block) << (int) c.threshold;
        EXPECT_EQ (log.contains (request->logPrefix() + "request failed."), c.shortForm) << (int) c.threshold;

        if (c.block)
        {
            // The level tag stands directly before a later line of the block, so the block is
            // logged line by line. It is logged as a warning, yet a threshold of warn gives the
            // short form instead.
            EXPECT_TRUE (log.contains ("[WARN ] Response Text: down\n"));
        }
    }
}
} // namespace
