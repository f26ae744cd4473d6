#pragma once

#include "plugin/HVXReadOnlyAudioFormat.h"

// JUCE's MP3 decoder behind HVXMp3HeaderGuard, which keeps malformed frames from driving it out of
// bounds. The processor registers it in place of JUCE's own MP3 format, and the scrambled MP3
// format decodes through it. Read-only, like JUCE's.
class HVXGuardedMP3Format : public HVXReadOnlyAudioFormat
{
public:
    HVXGuardedMP3Format();
    ~HVXGuardedMP3Format() override;

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool isCompressed() override { return true; }
    juce::StringArray getQualityOptions() override;

    // Reads the whole source, rebuilds its frames (HVXMp3HeaderGuard) and gives JUCE's decoder
    // that copy. As JUCE's formats do, a reader that is made takes the source (it is deleted
    // at once, being read already); when none is made the source is deleted only when asked to.
    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream, bool deleteStreamIfOpeningFails) override;

private:
    juce::MP3AudioFormat mp3Format;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXGuardedMP3Format)
};
