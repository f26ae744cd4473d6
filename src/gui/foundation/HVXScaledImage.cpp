#include "gui/foundation/HVXScaledImage.h"

void HVXScaledImage::update()
{
    if (data == nullptr || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;

    const auto decoded = juce::ImageCache::getFromMemory (data, size);
    const auto width = juce::roundToInt (area.getWidth() * scale);
    const auto height = juce::roundToInt (area.getHeight() * scale);

    // JUCE cannot make an image without pixels; such a scale simply shows nothing.
    if (! decoded.isValid() || width < 1 || height < 1)
    {
        image = {};
        return;
    }

    image = decoded.rescaled (width, height, juce::Graphics::highResamplingQuality);
}
