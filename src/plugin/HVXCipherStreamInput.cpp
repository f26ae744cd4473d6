#include "plugin/HVXCipherStreamInput.h"

HVXCipherStreamInput::HVXCipherStreamInput (juce::InputStream* sourceToWrap, bool ownsSource)
    : source (sourceToWrap, ownsSource)
{
    jassert (sourceToWrap != nullptr);
}

HVXCipherStreamInput::~HVXCipherStreamInput() = default;

juce::int64 HVXCipherStreamInput::getTotalLength()
{
    return source->getTotalLength();
}

bool HVXCipherStreamInput::isExhausted()
{
    return source->isExhausted();
}

int HVXCipherStreamInput::read (void* destination, int maxBytesToRead)
{
    const auto numRead = source->read (destination, maxBytesToRead);
    auto* bytes = static_cast<juce::uint8*> (destination);

    for (int i = 0; i < numRead; ++i)
        bytes[i] ^= scramblingByte;

    return numRead;
}

juce::int64 HVXCipherStreamInput::getPosition()
{
    return source->getPosition();
}

bool HVXCipherStreamInput::setPosition (juce::int64 newPosition)
{
    return source->setPosition (newPosition);
}

juce::AudioFormatReader* HVXCipherStreamInput::createReaderFor (juce::AudioFormat& plainFormat, juce::InputStream* source,
                                                                bool deleteSourceIfOpeningFails)
{
    if (source == nullptr)
        return nullptr;

    // The plain format is told never to delete the unscrambling stream, so that a failure leaves
    // its fate, and the source's, to the rule above.
    auto unscrambled = std::make_unique<HVXCipherStreamInput> (source, true);

    if (auto* reader = plainFormat.createReaderFor (unscrambled.get(), false))
    {
        // The reader owns the unscrambling stream from here on.
        static_cast<void> (unscrambled.release());
        return reader;
    }

    if (! deleteSourceIfOpeningFails)
        unscrambled->source.release();

    return nullptr;
}
