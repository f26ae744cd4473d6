/*
 * Walks a stream's header for one container type and passes the stream to the wrapped JUCE format
 * only if the walk accepts it. The two factories pair each format with its container, because the
 * walk and the reader must expect the same kind of file.
 */
#include "plugin/HVXGuardedPcmFormat.h"

std::unique_ptr<HVXGuardedPcmFormat> HVXGuardedPcmFormat::makeWav()
{
    return std::make_unique<HVXGuardedPcmFormat> (std::make_unique<juce::WavAudioFormat>(), HVXSampleHeaderWalker::Container::wave);
}

std::unique_ptr<HVXGuardedPcmFormat> HVXGuardedPcmFormat::makeAiff()
{
    return std::make_unique<HVXGuardedPcmFormat> (std::make_unique<juce::AiffAudioFormat>(), HVXSampleHeaderWalker::Container::aiff);
}

// The pointer must not be null. The base class is initialised before the members, so it reads the
// name and extensions before the pointer is moved away.
HVXGuardedPcmFormat::HVXGuardedPcmFormat (std::unique_ptr<juce::AudioFormat> plainFormatToRead, HVXSampleHeaderWalker::Container containerToWalk)
    : HVXReadOnlyAudioFormat (plainFormatToRead->getFormatName(), plainFormatToRead->getFileExtensions()),
      plainFormat (std::move (plainFormatToRead)),
      container (containerToWalk)
{
}

HVXGuardedPcmFormat::~HVXGuardedPcmFormat() = default;

juce::Array<int> HVXGuardedPcmFormat::getPossibleSampleRates() { return plainFormat->getPossibleSampleRates(); }
juce::Array<int> HVXGuardedPcmFormat::getPossibleBitDepths() { return plainFormat->getPossibleBitDepths(); }

HVXSampleHeaderWalker::Result HVXGuardedPcmFormat::checkHeader (juce::InputStream& stream)
{
    return HVXSampleHeaderWalker::walk (stream, container);
}

juce::AudioFormatReader* HVXGuardedPcmFormat::createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails)
{
    if (sourceStream == nullptr)
        return nullptr;

    if (! checkHeader (*sourceStream).isAccepted())
    {
        if (deleteStreamIfOpeningFails)
            delete sourceStream;

        return nullptr;
    }

    // The deletion rule passes to the wrapped format along with the stream, so the stream must not
    // be deleted here afterwards.
    return plainFormat->createReaderFor (sourceStream, deleteStreamIfOpeningFails);
}
