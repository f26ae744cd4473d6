#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The stream JUCE's MP3 decoder reads through. JUCE 7.0.5's layer-3 decoder applies intensity stereo
// with band limits taken from the frame's own data, and a malformed frame drives it past the end of
// its 576-value arrays (undefined behaviour: memory beyond them is read and written). Intensity
// stereo is rare in real files (common encoders never write it), so every frame header the decoder
// reads is checked before it sees it, and a layer-3 header that asks for intensity stereo has that
// flag cleared: such a frame is decoded as plain (or mid/side) stereo, safely.
//
// The decoder reads each frame header it acts on as one four-byte read, right after finding it;
// those reads are the ones checked. Everything else passes through unchanged.
class HVXMp3HeaderGuard : public juce::InputStream
{
public:
    // Owns the source.
    explicit HVXMp3HeaderGuard (juce::InputStream* source);
    ~HVXMp3HeaderGuard() override;

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destination, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;

    // Gives up ownership of the source (the caller keeps it).
    juce::InputStream* releaseSource() noexcept { return source.release(); }

    // Frame headers whose intensity-stereo flag was cleared so far.
    int getNumHeadersNeutralised() const noexcept { return numNeutralised; }

    // Whether the four bytes are a frame header JUCE's decoder accepts (as it checks them) for
    // layer 3 with intensity stereo; and the same header with that flag cleared.
    static bool asksForIntensityStereo (const juce::uint8* header) noexcept;
    static void clearIntensityStereo (juce::uint8* header) noexcept;

private:
    std::unique_ptr<juce::InputStream> source;
    int numNeutralised = 0;

    JUCE_DECLARE_NON_COPYABLE (HVXMp3HeaderGuard)
};
