/*
 * Paints components into images, saves them as PNG files and compares chosen pixels with expected
 * colours. Each rendering function goes through renderComponent, and both file-writing ones end in
 * writePng. Probes stay in logical coordinates until pixelAt multiplies them by the scale, which
 * must therefore be the one the image was rendered at.
 */
#include "support/ComponentRenderer.h"

#include <cstdlib>

namespace varnel::test
{
namespace
{
bool writePng (const juce::Image& image, const juce::File& pngFile)
{
    if (! image.isValid())
        return false;

    // FileOutputStream appends to an existing file, so an old picture would stay in front of the
    // new one.
    pngFile.deleteFile();
    juce::FileOutputStream stream (pngFile);

    if (! stream.openedOk())
        return false;

    juce::PNGImageFormat png;
    return png.writeImageToStream (image, stream);
}

// Compared premultiplied, as the pixels are stored: the colour of a nearly transparent pixel counts
// for as little as it shows.
bool channelsClose (juce::Colour a, juce::Colour b, int tolerance)
{
    // White at alpha 2 is stored as 2 in all four channels, so it matches full transparency at
    // tolerance 2.
    const auto pa = a.getPixelARGB();
    const auto pb = b.getPixelARGB();
    const auto close = [tolerance] (juce::uint8 x, juce::uint8 y) { return std::abs ((int) x - (int) y) <= tolerance; };
    return close (pa.getAlpha(), pb.getAlpha()) && close (pa.getRed(), pb.getRed())
           && close (pa.getGreen(), pb.getGreen()) && close (pa.getBlue(), pb.getBlue());
}
} // namespace

bool renderComponentToPng (juce::Component& component, const juce::File& pngFile, float scale)
{
    return writePng (renderComponent (component, scale), pngFile);
}

juce::Image renderComponent (juce::Component& component, float scale)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

RenderedScales renderComponentAtBothScales (juce::Component& component, const juce::String& name)
{
    RenderedScales rendered { renderComponent (component, 1.0f), renderComponent (component, 2.0f) };
    const auto folder = renderFolder();
    // A failed write is not reported: the caller gets both pictures either way.
    writePng (rendered.scale1, folder.getChildFile (name + "@1x.png"));
    writePng (rendered.scale2, folder.getChildFile (name + "@2x.png"));
    return rendered;
}

juce::File renderFolder()
{
    const juce::File folder (VARNEL_TEST_RENDER_DIR);
    folder.createDirectory();
    return folder;
}

PaintedComponent::PaintedComponent (int width, int height, std::function<void (juce::Graphics&)> paintFunction)
    : painter (std::move (paintFunction))
{
    setSize (width, height);
    // Keeps an alpha channel in the snapshot, so that pixels the function leaves unpainted read as
    // transparent.
    setOpaque (false);
}

void PaintedComponent::paint (juce::Graphics& g)
{
    if (painter)
        painter (g);
}

juce::Colour pixelAt (const juce::Image& image, float scale, float x, float y)
{
    // At scale 2, x = 10.75 becomes 21.5 and picks column 21. Rounding down also keeps -0.5
    // outside the picture at -1, where a plain cast would give column 0.
    return image.getPixelAt ((int) std::floor (x * scale), (int) std::floor (y * scale));
}

::testing::AssertionResult pixelsMatch (const juce::Image& image, float scale, std::initializer_list<PixelProbe> probes)
{
    // Without this, reads from an empty image would give transparent black, and a probe expecting
    // that would pass.
    if (! image.isValid())
        return ::testing::AssertionFailure() << "no picture";

    // Collects the mismatches instead of stopping at the first, so one run shows them all.
    juce::String mismatches;

    for (const auto& probe : probes)
    {
        const auto found = pixelAt (image, scale, probe.x, probe.y);

        if (! channelsClose (found, probe.expected, probe.tolerance))
            mismatches << "\n  at (" << probe.x << ", " << probe.y << ") x" << scale << ": expected "
                       << probe.expected.toDisplayString (true) << ", found " << found.toDisplayString (true);
    }

    if (mismatches.isEmpty())
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "pixels differ:" << mismatches.toStdString();
}
} // namespace varnel::test
