#pragma once

#include "plugin/HVXGuardedMP3Format.h"

#include <juce_audio_formats/juce_audio_formats.h>

// The product's scrambled MP3 files: the guarded MP3 decoder over an unscrambling stream. Read-only.
class HVXHalvaneMP3Format : public juce::AudioFormat
{
public:
    static constexpr const char* formatName = "Halvane Audio Mp3";
    static juce::StringArray getScrambledMp3Extensions() { return { ".ha_mp3" }; }

    HVXHalvaneMP3Format();
    ~HVXHalvaneMP3Format() override;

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
    HVXGuardedMP3Format mp3Format;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXHalvaneMP3Format)
};
