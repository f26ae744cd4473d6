#pragma once

#include "plugin/HVXScrambledAudioFormat.h"

// The product's scrambled MP3 files: the guarded MP3 decoder (HVXGuardedMP3Format) over an
// unscrambling stream. Read-only.
class HVXHalvaneMP3Format : public HVXScrambledAudioFormat
{
public:
    static constexpr const char* formatName = "Halvane Audio Mp3";
    static juce::StringArray getScrambledMp3Extensions() { return { ".ha_mp3" }; }

    HVXHalvaneMP3Format();
    ~HVXHalvaneMP3Format() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXHalvaneMP3Format)
};
