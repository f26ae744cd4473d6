#include "plugin/HVXGuardedMP3Format.h"

#include "foundation/HVXDataFileReader.h"
#include "plugin/HVXMp3HeaderGuard.h"

HVXGuardedMP3Format::HVXGuardedMP3Format()
    : HVXReadOnlyAudioFormat ("MP3 file", { ".mp3" })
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

    // The whole stream is checked before the decoder sees any of it; a stream larger than a sample
    // file may be is not read at all.
    juce::MemoryBlock bytes;
    const auto length = sourceStream->getTotalLength();

    if (length > 0 && length <= HVXDataFileReader::maxSampleBytes)
        sourceStream->readIntoMemoryBlock (bytes, length);

    std::unique_ptr<juce::AudioFormatReader> reader;
    auto rebuilt = HVXMp3HeaderGuard::rebuild (bytes);

    if (! rebuilt.frames.isEmpty())
        reader.reset (mp3Format.createReaderFor (new juce::MemoryInputStream (std::move (rebuilt.frames)), true));

    // A reader owns the stream it was given: here it reads the checked copy, so the source goes now.
    // Without a reader the source goes only when the caller asked for that.
    if (reader != nullptr || deleteStreamIfOpeningFails)
        delete sourceStream;

    return reader.release();
}
