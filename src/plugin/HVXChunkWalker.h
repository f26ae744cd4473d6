#pragma once

#include "plugin/HVXHeaderByteReader.h"
#include "plugin/HVXSampleHeaderWalker.h"

#include <functional>
#include <limits>
#include <optional>

// What the RIFF and AIFF header walks share: the walk over a run of chunks (each chunk's header read
// and checked against the room it has, the chunks visited counted, see
// HVXSampleHeaderWalker::maxChunks), and the sample format and audio that both containers describe
// the same way. A walker says what its own header and its chunks mean.
class HVXChunkWalker
{
public:
    // Walks the header from the reader's start; answers why it is refused, or empty with `header`
    // filled in from the file's format and audio chunks.
    [[nodiscard]] juce::String walk (HVXSampleHeaderWalker::Header& header);

protected:
    enum class SizeOrder
    {
        littleEndian, // RIFF
        bigEndian     // AIFF
    };

    // Where the chunk after an odd one starts, as the container's JUCE reader moves on.
    enum class Padding
    {
        afterOddSize,  // RIFF: a pad byte follows a body of odd size
        toEvenPosition // AIFF: the next even position after the body
    };

    // How a container lays out its chunks, and the two every file of it needs.
    struct Layout
    {
        SizeOrder sizeOrder;
        Padding padding;
        const char* formatChunk; // as the refusals name the chunk that gives the format
        const char* audioChunk;  // and the one that holds the audio
        juce::uint32 audioName;  // the audio chunk's name in the file
    };

    struct Chunk
    {
        juce::uint32 name = 0;
        juce::uint64 size = 0; // as claimed
        juce::int64 start = 0; // of the body, after the chunk header
    };

    // A run of chunks: they start before `end`, and their headers lie wholly before `room`; so do
    // their bodies, but for one named `mayOverrun` (a recording cut short). A chunk that reaches
    // `room` is the last.
    struct Span
    {
        juce::int64 end = 0;
        juce::int64 room = 0;
        std::optional<juce::uint32> mayOverrun;
    };

    // What a chunk of the run means: empty to walk on, else why the file is refused. The reader
    // stands at the chunk's body. A visit may settle the size the walk moves on by.
    using Visit = std::function<juce::String (Chunk&)>;

    // The sample format, as the container's format chunk gives it.
    struct Format
    {
        juce::uint16 numChannels = 0;
        juce::uint16 bitsPerSample = 0;
        juce::uint32 sampleRate = 0;
        bool isFloat = false;
    };

    static constexpr juce::int64 chunkHeaderBytes = 8;

    HVXChunkWalker (HVXHeaderByteReader& reader, const Layout& layout);
    ~HVXChunkWalker() = default;

    // The container's own header, before its chunks: empty with `chunksEnd` set where it says they
    // end, else why the file is refused.
    [[nodiscard]] virtual juce::String readTop (juce::int64& chunksEnd) = 0;
    // What a chunk at the top level of the file means (see Visit).
    [[nodiscard]] virtual juce::String visit (Chunk& chunk) = 0;

    // Walks a run of chunks from the position.
    [[nodiscard]] juce::String walkChunks (const Span& span, const Visit& visitChunk);

    // Reads a size at the position, in the container's byte order; false when the file ends first.
    [[nodiscard]] bool readSize (juce::uint32& size);
    // Reads the header of a chunk at the position, which must lie wholly before `end`.
    [[nodiscard]] juce::String readChunkHeader (Chunk& chunk, juce::int64 end);
    // Empty when the chunk's body lies wholly before `end`, else why not.
    [[nodiscard]] juce::String checkFits (const Chunk& chunk, juce::int64 end) const;
    // Where the walk goes after a chunk: past its body and the padding that follows.
    juce::int64 endOf (const Chunk& chunk) const noexcept;

    // Takes the format chunk, the first and only one, of at least `minBytes`.
    [[nodiscard]] juce::String takeFormat (const Chunk& chunk, juce::uint64 minBytes);
    // Empty when the samples are floats of 32 bits or PCM of 8, 16, 24 or 32.
    [[nodiscard]] juce::String checkSampleEncoding() const;
    // Refuses a second audio chunk.
    [[nodiscard]] juce::String checkFirstAudio() const;
    // Takes the audio chunk, whose samples start `leadingBytes` into its body: only the last chunk
    // can run past the end, and what the file holds of it is read.
    void takeAudio (const Chunk& chunk, juce::int64 leadingBytes);

    HVXHeaderByteReader& reader;
    Format format;
    bool hasFormat = false;

    // The frames the format chunk claims, where it claims any: the audio is read no further.
    juce::int64 claimedFrames = std::numeric_limits<juce::int64>::max();

private:
    // Counts one more chunk; refuses the one past the limit.
    [[nodiscard]] juce::String countChunk();

    const Layout layout;
    int numChunks = 0;
    bool hasAudio = false;
    juce::int64 audioBytesInFile = 0;

    JUCE_DECLARE_NON_COPYABLE (HVXChunkWalker)
};
