#include "foundation/HVXSafeXmlReader.h"
#include "fuzz/FuzzTarget.h"

namespace varnel::fuzz
{
namespace
{
// The safe XML reader alone, with a tight depth limit so that the fuzzer reaches it: a document it
// lets through must come out of JUCE's parser no deeper than the limit, and a refusal must say why.
class SafeXmlReaderFuzzTarget : public FuzzTarget
{
public:
    void run (const std::uint8_t* data, std::size_t size) override
    {
        HVXSafeXmlLimits limits;
        limits.depth = depthLimit;
        limits.attributesPerElement = attributeLimit;

        const auto result = HVXSafeXmlReader::parseUtf8 (data, size, limits);

        if (! result)
        {
            check (result.refusal.isNotEmpty(), "a refusal gave no reason");
            return;
        }

        check (depthOf (*result.element) <= depthLimit, "a document deeper than the limit was let through");
        HVXSafeXmlReader::toValueTree (*result.element);
    }

private:
    static constexpr int depthLimit = 6;
    static constexpr int attributeLimit = 8;

    static int depthOf (const juce::XmlElement& root)
    {
        int deepest = 0;
        juce::Array<std::pair<const juce::XmlElement*, int>> pending { { &root, 1 } };

        while (! pending.isEmpty())
        {
            const auto [element, depth] = pending.removeAndReturn (pending.size() - 1);

            if (! element->isTextElement())
                deepest = juce::jmax (deepest, depth);

            for (const auto* child : element->getChildIterator())
                pending.add ({ child, depth + 1 });
        }

        return deepest;
    }
};
} // namespace

VARNEL_FUZZ_TARGET (SafeXmlReader, SafeXmlReaderFuzzTarget);
} // namespace varnel::fuzz
