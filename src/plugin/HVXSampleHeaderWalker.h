#pragma once

#include <juce_core/juce_core.h>

// Checks a sample file's header with a walk of our own before any of JUCE's readers sees the file.
// JUCE 7.0.5's WAV and AIFF readers trust what a header says: a chunk claiming 4 GiB makes them
// allocate that much and use the result unchecked, an undefined channel mask makes them build
// channel types outside their enum, and a header's rate or length is only known once their
// constructor has parsed every chunk. The walk reads chunk headers and the few fields it needs (a
// few hundred bytes, however large the file or whatever it claims), checks each chunk against the
// file's size, the format fields against each other and the header against the sample limits
// (HVXSampleBase), and says why it refuses a file.
class HVXSampleHeaderWalker
{
public:
    // The container families the walk knows: RIFF or RF64 WAVE, and AIFF or AIFF-C.
    enum class Container
    {
        wave,
        aiff
    };

    // What an accepted header says, as far as the file backs it.
    struct Header
    {
        double sampleRate = 0.0;
        unsigned int numChannels = 0;
        unsigned int bitsPerSample = 0;
        bool isFloat = false;
        juce::int64 numFrames = 0; // the whole frames of the audio chunk that are in the file
    };

    struct Result
    {
        juce::String refusal; // why the file is refused; empty when it is accepted
        Header header;
        juce::int64 bytesRead = 0;

        bool isAccepted() const noexcept { return refusal.isEmpty(); }
    };

    // The most chunks a header may have, nested ones included: each costs JUCE's reader a look, and
    // files from real tools have a handful.
    static constexpr int maxChunks = 1024;

    // Walks the header of the file that starts at the stream's position, which is put back where it
    // was afterwards.
    [[nodiscard]] static Result walk (juce::InputStream& stream, Container container);

private:
    HVXSampleHeaderWalker() = delete;
};
