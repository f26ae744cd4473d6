#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// The product's scrambled WAV files: JUCE's WAV reader over an unscrambling stream. Read-only.
class HVXHalvaneWavFormat : public juce::AudioFormat
{
public:
    static constexpr const char* formatName = "Halvane Audio Wav";
    static juce::StringArray getScrambledWavExtensions() { return { ".ha_wav", ".ha_table" }; }

    HVXHalvaneWavFormat();
    ~HVXHalvaneWavFormat() override;

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }
    bool isCompressed() override { return false; }

    // The reader owns the stream it reads (see HVXCipherStreamInput::createReaderFor).
    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails) override;

    // No writer: the product only reads these files.
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override;
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, const juce::AudioChannelSet&, int,
                                              const juce::StringPairArray&, int) override;

private:
    juce::WavAudioFormat wavFormat;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXHalvaneWavFormat)
};
