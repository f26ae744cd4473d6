#include "support/ComponentRenderer.h"

namespace varnel::test
{
bool renderComponentToPng (juce::Component& component, const juce::File& pngFile, float scale)
{
    const auto image = component.createComponentSnapshot (component.getLocalBounds(), true, scale);

    if (! image.isValid())
        return false;

    pngFile.deleteFile();
    juce::FileOutputStream stream (pngFile);

    if (! stream.openedOk())
        return false;

    juce::PNGImageFormat png;
    return png.writeImageToStream (image, stream);
}
} // namespace varnel::test
