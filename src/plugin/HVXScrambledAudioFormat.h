#pragma once

#include "plugin/HVXReadOnlyAudioFormat.h"

#include <memory>

// The product's scrambled sample files: a plain format's reader over an unscrambling stream
// (HVXCipherStreamInput). The scrambled WAV and MP3 formats differ only in the plain format they
// read through and in what they declare, which they give this class.
class HVXScrambledAudioFormat : public HVXReadOnlyAudioFormat
{
public:
    ~HVXScrambledAudioFormat() override;

    juce::Array<int> getPossibleSampleRates() override { return possibleSampleRates; }
    juce::Array<int> getPossibleBitDepths() override { return possibleBitDepths; }
    bool isCompressed() override { return false; }

    // The plain format's check, of the unscrambled bytes.
    HVXSampleHeaderWalker::Result checkHeader (juce::InputStream& stream) override;

    // The reader owns the stream it reads (see HVXCipherStreamInput::createReaderFor).
    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails) override;

protected:
    HVXScrambledAudioFormat (const juce::String& formatName, const juce::StringArray& fileExtensions,
                             std::unique_ptr<juce::AudioFormat> plainFormat,
                             juce::Array<int> sampleRates, juce::Array<int> bitDepths);

private:
    const std::unique_ptr<juce::AudioFormat> plainFormat;
    const juce::Array<int> possibleSampleRates;
    const juce::Array<int> possibleBitDepths;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXScrambledAudioFormat)
};
