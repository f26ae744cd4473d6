/*
 * Adapts a plain audio format to scrambled files by putting an unscrambling stream between the
 * file and that format. Header check and reader creation both go through such a stream, so the
 * plain format works on unscrambled bytes.
 */
#include "plugin/HVXScrambledAudioFormat.h"

#include "plugin/HVXCipherStreamInput.h"

HVXScrambledAudioFormat::HVXScrambledAudioFormat (const juce::String& formatName, const juce::StringArray& fileExtensions,
                                                  std::unique_ptr<juce::AudioFormat> plainFormatToRead,
                                                  juce::Array<int> sampleRates, juce::Array<int> bitDepths)
    : HVXReadOnlyAudioFormat (formatName, fileExtensions),
      plainFormat (std::move (plainFormatToRead)),
      possibleSampleRates (std::move (sampleRates)),
      possibleBitDepths (std::move (bitDepths))
{
    jassert (plainFormat != nullptr);
}

HVXScrambledAudioFormat::~HVXScrambledAudioFormat() = default;

juce::AudioFormatReader* HVXScrambledAudioFormat::createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails)
{
    return HVXCipherStreamInput::createReaderFor (*plainFormat, sourceStream, deleteStreamIfOpeningFails);
}

HVXSampleHeaderWalker::Result HVXScrambledAudioFormat::checkHeader (juce::InputStream& stream)
{
    auto* checked = dynamic_cast<HVXReadOnlyAudioFormat*> (plainFormat.get());

    // A plain format without a header check gives a default result, whose empty refusal counts as
    // accepted, with no frames and no bytes read.
    if (checked == nullptr)
        return {};

    HVXCipherStreamInput unscrambled (&stream, false);
    return checked->checkHeader (unscrambled);
}
