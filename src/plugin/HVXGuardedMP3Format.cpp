#include "plugin/HVXGuardedMP3Format.h"

#include "plugin/HVXMp3HeaderGuard.h"

HVXGuardedMP3Format::HVXGuardedMP3Format()
    : juce::AudioFormat ("MP3 file", ".mp3")
{
}

HVXGuardedMP3Format::~HVXGuardedMP3Format() = default;

juce::Array<int> HVXGuardedMP3Format::getPossibleSampleRates() { return mp3Format.getPossibleSampleRates(); }
juce::Array<int> HVXGuardedMP3Format::getPossibleBitDepths() { return mp3Format.getPossibleBitDepths(); }
juce::StringArray HVXGuardedMP3Format::getQualityOptions() { return mp3Format.getQualityOptions(); }

juce::AudioFormatReader* HVXGuardedMP3Format::createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails)
{
    if (sourceStream == nullptr)
        return nullptr;

    auto guard = std::make_unique<HVXMp3HeaderGuard> (sourceStream);

    if (auto* reader = mp3Format.createReaderFor (guard.get(), false))
    {
        guard.release();
        return reader;
    }

    // The guard owns the source: when the caller keeps it, it must not go with the guard.
    if (! deleteStreamIfOpeningFails)
        guard->releaseSource();

    return nullptr;
}

juce::AudioFormatWriter* HVXGuardedMP3Format::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                               const juce::StringPairArray&, int)
{
    return nullptr;
}

juce::AudioFormatWriter* HVXGuardedMP3Format::createWriterFor (juce::OutputStream*, double, const juce::AudioChannelSet&, int,
                                                               const juce::StringPairArray&, int)
{
    return nullptr;
}
