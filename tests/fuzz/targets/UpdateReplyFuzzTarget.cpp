/*
 * Decodes each fuzz input as UTF-8 text and gives it to the reply parser, checking what a
 * non-object yields.
 */
#include "fuzz/FuzzTarget.h"
#include "online/HVXUpdateReply.h"

namespace varnel::fuzz
{
namespace
{
// The body of the web service's latest-version reply.
class UpdateReplyFuzzTarget : public FuzzTarget
{
public:
    void run (const std::uint8_t* data, std::size_t size) override
    {
        const auto reply = HVXUpdateReply::parse (juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size));

        // Reads as an implication: an object may have none of these members, a non-object must
        // have none.
        check (reply.isObject || ! (reply.version || reply.lastForcedVersion || reply.changelog || reply.downloadAddress),
               "members were read from a reply that is not an object");
    }
};
} // namespace

VARNEL_FUZZ_TARGET (UpdateReply, UpdateReplyFuzzTarget);
} // namespace varnel::fuzz
