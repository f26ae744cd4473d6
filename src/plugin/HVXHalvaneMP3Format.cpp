#include "plugin/HVXHalvaneMP3Format.h"

#include "plugin/HVXGuardedMP3Format.h"

// The decoder takes whatever rate and sample format the stream carries: none are declared.
HVXHalvaneMP3Format::HVXHalvaneMP3Format()
    : HVXScrambledAudioFormat (formatName, getScrambledMp3Extensions(), std::make_unique<HVXGuardedMP3Format>(), {}, {})
{
}

HVXHalvaneMP3Format::~HVXHalvaneMP3Format() = default;
