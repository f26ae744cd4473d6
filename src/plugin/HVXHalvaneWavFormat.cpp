#include "plugin/HVXHalvaneWavFormat.h"

#include "plugin/HVXCipherStreamInput.h"

HVXHalvaneWavFormat::HVXHalvaneWavFormat()
    : juce::AudioFormat (formatName, getScrambledWavExtensions())
{
}

HVXHalvaneWavFormat::~HVXHalvaneWavFormat() = default;

juce::Array<int> HVXHalvaneWavFormat::getPossibleSampleRates()
{
    return { 8000, 11025, 12000, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000, 352800, 384000 };
}

juce::Array<int> HVXHalvaneWavFormat::getPossibleBitDepths()
{
    return { 8, 16, 24, 32 };
}

juce::AudioFormatReader* HVXHalvaneWavFormat::createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails)
{
    return HVXCipherStreamInput::createReaderFor (wavFormat, sourceStream, deleteStreamIfOpeningFails);
}

juce::AudioFormatWriter* HVXHalvaneWavFormat::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                               const juce::StringPairArray&, int)
{
    return nullptr;
}

juce::AudioFormatWriter* HVXHalvaneWavFormat::createWriterFor (juce::OutputStream*, double, const juce::AudioChannelSet&, int,
                                                               const juce::StringPairArray&, int)
{
    return nullptr;
}
