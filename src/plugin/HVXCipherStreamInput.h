#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// Reads the product's scrambled sample files: every byte of such a file is stored exclusive-ored
// with one fixed byte, so unscrambling is the same operation as scrambling and a byte's value
// depends on nothing but the byte itself. That keeps positioning stateless: seeking is forwarded
// to the wrapped stream unchanged.
//
// Reading a plain stream through this class therefore also produces a scrambled one.
class HVXCipherStreamInput : public juce::InputStream
{
public:
    // Fixed for every sample file written for the product.
    static constexpr juce::uint8 scramblingByte = 0x9d;

    // Wraps `source`, deleting it with this stream when `ownsSource` is true.
    HVXCipherStreamInput (juce::InputStream* source, bool ownsSource);
    ~HVXCipherStreamInput() override;

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    // Reads from the wrapped stream and unscrambles the bytes it delivered.
    int read (void* destination, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;

    // Asks `plainFormat` for a reader of the unscrambled bytes of `source`. Once a reader exists it
    // owns the unscrambling stream, which owns `source`: deleting the reader frees both, as JUCE's
    // readers free the stream they were given. When no reader can be made the unscrambling stream
    // is freed here, and `source` too when `deleteSourceIfOpeningFails` is true.
    static juce::AudioFormatReader* createReaderFor (juce::AudioFormat& plainFormat, juce::InputStream* source,
                                                     bool deleteSourceIfOpeningFails);

private:
    juce::OptionalScopedPointer<juce::InputStream> source;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXCipherStreamInput)
};
