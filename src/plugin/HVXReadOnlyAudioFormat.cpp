/*
 * Gives read-only formats their shared defaults: a header check that accepts and two writer
 * factories that make nothing.
 */
#include "plugin/HVXReadOnlyAudioFormat.h"

HVXReadOnlyAudioFormat::HVXReadOnlyAudioFormat (const juce::String& formatName, const juce::StringArray& fileExtensions)
    : juce::AudioFormat (formatName, fileExtensions)
{
}

HVXReadOnlyAudioFormat::~HVXReadOnlyAudioFormat() = default;

HVXSampleHeaderWalker::Result HVXReadOnlyAudioFormat::checkHeader (juce::InputStream&)
{
    // A default result has an empty refusal, which the sample loading code takes as acceptance.
    return {};
}

juce::AudioFormatWriter* HVXReadOnlyAudioFormat::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                                  const juce::StringPairArray&, int)
{
    // JUCE takes null to mean that no writer could be made.
    return nullptr;
}

juce::AudioFormatWriter* HVXReadOnlyAudioFormat::createWriterFor (juce::OutputStream*, double, const juce::AudioChannelSet&, int,
                                                                  const juce::StringPairArray&, int)
{
    return nullptr;
}
