/*
 * Sets up the scrambled base format with a guarded WAV reader, its file extensions, and the sample
 * rates and bit depths it declares.
 */
#include "plugin/HVXHalvaneWavFormat.h"

#include "plugin/HVXGuardedPcmFormat.h"

HVXHalvaneWavFormat::HVXHalvaneWavFormat()
    : HVXScrambledAudioFormat (formatName, getScrambledWavExtensions(), HVXGuardedPcmFormat::makeWav(),
                               { 8000, 11025, 12000, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000, 352800, 384000 },
                               { 8, 16, 24, 32 })
{
}

HVXHalvaneWavFormat::~HVXHalvaneWavFormat() = default;
