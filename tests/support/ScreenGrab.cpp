#include "support/ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace varnel::test
{
juce::Image grabScreenArea (juce::Rectangle<int> area)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return {};

    juce::Image result;
    const auto root = DefaultRootWindow (display);
    XWindowAttributes attributes {};
    XGetWindowAttributes (display, root, &attributes);
    const auto visible = area.getIntersection ({ attributes.width, attributes.height });

    if (! visible.isEmpty())
    {
        if (auto* grabbed = XGetImage (display, root, visible.getX(), visible.getY(), (unsigned int) visible.getWidth(),
                                       (unsigned int) visible.getHeight(), AllPlanes, ZPixmap))
        {
            result = juce::Image (juce::Image::RGB, visible.getWidth(), visible.getHeight(), false);
            const juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < visible.getHeight(); ++y)
                for (int x = 0; x < visible.getWidth(); ++x)
                {
                    const auto p = XGetPixel (grabbed, x, y);
                    pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) ((p >> 16) & 0xff), (juce::uint8) ((p >> 8) & 0xff),
                                                               (juce::uint8) (p & 0xff)));
                }

            XDestroyImage (grabbed);
        }
    }

    XCloseDisplay (display);
    return result;
}
juce::Image grabLargestWindow()
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return {};

    juce::Rectangle<int> found;
    Window rootReturn = 0, parentReturn = 0;
    Window* children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display, DefaultRootWindow (display), &rootReturn, &parentReturn, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes {};

            if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable
                && attributes.width * attributes.height > found.getWidth() * found.getHeight())
                found = { attributes.x, attributes.y, attributes.width, attributes.height };
        }

        if (children != nullptr)
            XFree (children);
    }

    XCloseDisplay (display);
    return found.isEmpty() ? juce::Image() : grabScreenArea (found);
}
} // namespace varnel::test
