#pragma once

#include "plugin/HVXReadOnlyAudioFormat.h"

#include <memory>

// JUCE's WAV or AIFF reader behind HVXSampleHeaderWalker: a stream reaches the reader only once our
// walk of its header has accepted it. The processor registers these in place of JUCE's own WAV and
// AIFF formats, and the scrambled WAV format reads through the guarded WAV one. Read-only.
class HVXGuardedPcmFormat : public HVXReadOnlyAudioFormat
{
public:
    static std::unique_ptr<HVXGuardedPcmFormat> makeWav();
    static std::unique_ptr<HVXGuardedPcmFormat> makeAiff();

    HVXGuardedPcmFormat (std::unique_ptr<juce::AudioFormat> plainFormat, HVXSampleHeaderWalker::Container container);
    ~HVXGuardedPcmFormat() override;

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool isCompressed() override { return false; }

    HVXSampleHeaderWalker::Result checkHeader (juce::InputStream& stream) override;

    // Walks the header, then hands the stream to JUCE's reader. As JUCE's formats do, a reader that
    // is made owns the stream; when none is, the stream is deleted only when asked to.
    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails) override;

private:
    const std::unique_ptr<juce::AudioFormat> plainFormat;
    const HVXSampleHeaderWalker::Container container;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXGuardedPcmFormat)
};
