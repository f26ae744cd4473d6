#pragma once

#include "plugin/HVXScrambledAudioFormat.h"

// The product's scrambled WAV files: the guarded WAV reader (HVXGuardedPcmFormat) over an
// unscrambling stream. Read-only.
class HVXHalvaneWavFormat : public HVXScrambledAudioFormat
{
public:
    static constexpr const char* formatName = "Halvane Audio Wav";
    static juce::StringArray getScrambledWavExtensions() { return { ".ha_wav", ".ha_table" }; }

    HVXHalvaneWavFormat();
    ~HVXHalvaneWavFormat() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXHalvaneWavFormat)
};
