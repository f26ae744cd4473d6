#include "plugin/HVXHalvaneMP3Format.h"

#include "plugin/HVXCipherStreamInput.h"

HVXHalvaneMP3Format::HVXHalvaneMP3Format()
    : juce::AudioFormat (formatName, getScrambledMp3Extensions())
{
}

HVXHalvaneMP3Format::~HVXHalvaneMP3Format() = default;

// The decoder takes whatever rate and sample format the stream carries.
juce::Array<int> HVXHalvaneMP3Format::getPossibleSampleRates()
{
    return {};
}

juce::Array<int> HVXHalvaneMP3Format::getPossibleBitDepths()
{
    return {};
}

juce::AudioFormatReader* HVXHalvaneMP3Format::createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails)
{
    return HVXCipherStreamInput::createReaderFor (mp3Format, sourceStream, deleteStreamIfOpeningFails);
}

juce::AudioFormatWriter* HVXHalvaneMP3Format::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                               const juce::StringPairArray&, int)
{
    return nullptr;
}

juce::AudioFormatWriter* HVXHalvaneMP3Format::createWriterFor (juce::OutputStream*, double, const juce::AudioChannelSet&, int,
                                                               const juce::StringPairArray&, int)
{
    return nullptr;
}
