#include "plugin/HVXMp3HeaderGuard.h"

namespace
{
constexpr int headerBytes = 4;
constexpr juce::uint32 syncMask = 0xffe00000;
constexpr int layer3Bits = 1;       // the header's layer field for layer 3
constexpr int jointStereoMode = 1;
constexpr juce::uint8 intensityStereoBit = 0x10; // the low bit of the mode extension, in byte 3
} // namespace

HVXMp3HeaderGuard::HVXMp3HeaderGuard (juce::InputStream* sourceStream)
    : source (sourceStream)
{
}

HVXMp3HeaderGuard::~HVXMp3HeaderGuard() = default;

juce::int64 HVXMp3HeaderGuard::getTotalLength() { return source->getTotalLength(); }
bool HVXMp3HeaderGuard::isExhausted() { return source->isExhausted(); }
juce::int64 HVXMp3HeaderGuard::getPosition() { return source->getPosition(); }
bool HVXMp3HeaderGuard::setPosition (juce::int64 newPosition) { return source->setPosition (newPosition); }

int HVXMp3HeaderGuard::read (void* destination, int maxBytesToRead)
{
    const auto numRead = source->read (destination, maxBytesToRead);

    if (numRead == headerBytes && maxBytesToRead == headerBytes)
    {
        auto* header = static_cast<juce::uint8*> (destination);

        if (asksForIntensityStereo (header))
        {
            clearIntensityStereo (header);
            ++numNeutralised;
        }
    }

    return numRead;
}

bool HVXMp3HeaderGuard::asksForIntensityStereo (const juce::uint8* bytes) noexcept
{
    const auto header = juce::ByteOrder::bigEndianInt (bytes);

    // The checks of the decoder's own header test, so that every header it would act on is seen.
    const auto isValid = (header & syncMask) == syncMask
                      && ((header >> 17) & 3) != 0
                      && ((header >> 12) & 15) != 15
                      && ((header >> 10) & 3) != 3
                      && (header & 3) != 2;

    return isValid
        && (int) ((header >> 17) & 3) == layer3Bits
        && (int) ((header >> 6) & 3) == jointStereoMode
        && ((header >> 4) & 1) != 0;
}

void HVXMp3HeaderGuard::clearIntensityStereo (juce::uint8* header) noexcept
{
    header[3] = (juce::uint8) (header[3] & ~intensityStereoBit);
}
