#pragma once

#include "foundation/HVXDataFileReader.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <memory>

// What the safe XML reader lets through; a caller may tighten the limits for a kind of file.
struct HVXSafeXmlLimits
{
    // The product writes at most a handful of levels; this leaves room and keeps JUCE's recursion
    // to a few kilobytes of stack on every platform.
    static constexpr int maximumDepth = 64;

    // Far above any preset, state or settings file the product writes (a few kilobytes).
    static constexpr std::size_t maximumDocumentBytes = std::size_t { 4 } * 1024 * 1024;

    // Far above the few dozen properties any tree of the product holds.
    static constexpr int maximumAttributesPerElement = 1024;

    int depth = maximumDepth;
    std::size_t bytes = maximumDocumentBytes;
    int attributesPerElement = maximumAttributesPerElement;
};

// The one way into XML that comes from outside the running process: preset and sub-preset files,
// the host's state chunk, the settings file. JUCE's parser expands entities declared in a DOCTYPE
// without bound (a 186-byte file can make it loop for ever), may read a file a DOCTYPE names, and
// recurses once per level of nesting (a deep document overflows the stack), and ValueTree::fromXml
// takes quadratic time in the nesting depth. So before JUCE sees the text, a flat scan (no
// recursion, one pass) refuses any document that
//   - is larger than a byte limit,
//   - declares a DOCTYPE, entities or any other "<!" markup besides comments and CDATA,
//   - nests elements deeper than a depth limit, or
//   - gives one element more attributes than a limit (ValueTree properties are looked up one by one).
// What the product writes is a few levels deep and a few kilobytes long; the limits leave a wide
// margin and stay far below anything that could hurt.
//
// A refusal carries a reason in words, for the caller's log line or notice; nothing is changed by a
// refusal. Every function may be called on any thread.
class HVXSafeXmlReader
{
public:
    using Limits = HVXSafeXmlLimits;
    static constexpr int maximumDepth = Limits::maximumDepth;
    static constexpr std::size_t maximumDocumentBytes = Limits::maximumDocumentBytes;
    static constexpr int maximumAttributesPerElement = Limits::maximumAttributesPerElement;

    // The parsed document, or why it was refused (then `element` is null and `refusal` says why).
    struct Result
    {
        std::unique_ptr<juce::XmlElement> element;
        juce::String refusal;
        // A data file skipped unread (not a regular file, or over its kind's cap): already logged
        // once by HVXDataFileReader.
        bool wasSkipped = false;

        bool wasParsed() const noexcept { return element != nullptr; }
        explicit operator bool() const noexcept { return wasParsed(); }
    };

    // A document held as text.
    [[nodiscard]] static Result parseText (const juce::String& text, const Limits& limits = {});

    // A document held as UTF-8 bytes (a NUL byte ends it, as it ends a JUCE string); bytes that are
    // not valid UTF-8 are refused.
    [[nodiscard]] static Result parseUtf8 (const void* data, std::size_t numBytes, const Limits& limits = {});

    // A document in a file; only a regular file (links followed) of at most the byte limit is read.
    [[nodiscard]] static Result parseFile (const juce::File& file, const Limits& limits = {});

    // A document in a data-folder file of the given kind: read only when it is a regular file within
    // the kind's size cap (HVXDataFileReader, which logs a skipped file once), then read as
    // parseDataBytes does.
    [[nodiscard]] static Result parseDataFile (const juce::File& file, HVXDataFileReader::Kind kind, const Limits& limits = {},
                                               HVXDataFileReader::Logging logging = HVXDataFileReader::Logging::once);

    // A document as a data file's bytes: UTF-8 text whose byte-order mark, when there is one, is
    // dropped (HVXDataFileReader::textOf), then checked as above.
    [[nodiscard]] static Result parseDataBytes (const juce::MemoryBlock& bytes, const Limits& limits = {});

    // A document in JUCE's binary frame as hosts store plug-in states: "VC2!", a 32-bit
    // little-endian text length, the UTF-8 text, a zero byte. Only the bytes present are read when
    // the length claims more.
    [[nodiscard]] static Result parseBinaryFrame (const void* data, std::size_t numBytes, const Limits& limits = {});

    // The tree of a parsed document; only elements that came through this reader (or that the
    // program built itself) may be turned into trees, so the tree is as shallow as the document.
    static juce::ValueTree toValueTree (const juce::XmlElement& element);

    // The check alone over UTF-8 text: an empty result when the text may be handed to JUCE.
    [[nodiscard]] static juce::String findRefusal (const char* utf8, std::size_t numBytes, const Limits& limits = {});

    static constexpr juce::uint32 binaryFrameMagic = 0x21324356; // "VC2!" read little-endian
    static constexpr std::size_t binaryFrameHeaderBytes = 8;

private:
    HVXSafeXmlReader() = delete;
};
