#include "support/ScreenGrab.h"

#if defined(_WIN32)
 #include <windows.h>

namespace varnel::test
{
juce::Image grabScreenArea (juce::Rectangle<int> area)
{
    const juce::Rectangle<int> screen (GetSystemMetrics (SM_XVIRTUALSCREEN), GetSystemMetrics (SM_YVIRTUALSCREEN),
                                       GetSystemMetrics (SM_CXVIRTUALSCREEN), GetSystemMetrics (SM_CYVIRTUALSCREEN));
    const auto visible = area.getIntersection (screen);

    if (visible.isEmpty())
        return {};

    auto* screenContext = GetDC (nullptr);

    if (screenContext == nullptr)
        return {};

    auto* memoryContext = CreateCompatibleDC (screenContext);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (info.bmiHeader);
    info.bmiHeader.biWidth = visible.getWidth();
    info.bmiHeader.biHeight = -visible.getHeight(); // rows from the top down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    void* bits = nullptr;
    auto* bitmap = CreateDIBSection (screenContext, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    juce::Image result;

    if (memoryContext != nullptr && bitmap != nullptr && bits != nullptr)
    {
        auto* previous = SelectObject (memoryContext, bitmap);

        if (BitBlt (memoryContext, 0, 0, visible.getWidth(), visible.getHeight(), screenContext, visible.getX(),
                    visible.getY(), SRCCOPY | CAPTUREBLT))
        {
            GdiFlush();
            result = juce::Image (juce::Image::RGB, visible.getWidth(), visible.getHeight(), false);
            const juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);
            const auto* source = static_cast<const juce::uint8*> (bits);

            for (int y = 0; y < visible.getHeight(); ++y)
                for (int x = 0; x < visible.getWidth(); ++x)
                {
                    const auto* p = source + 4 * ((size_t) y * (size_t) visible.getWidth() + (size_t) x); // B, G, R, unused
                    pixels.setPixelColour (x, y, juce::Colour (p[2], p[1], p[0]));
                }
        }

        SelectObject (memoryContext, previous);
    }

    if (bitmap != nullptr)
        DeleteObject (bitmap);

    if (memoryContext != nullptr)
        DeleteDC (memoryContext);

    ReleaseDC (nullptr, screenContext);
    return result;
}

namespace
{
BOOL CALLBACK keepLargestWindow (HWND window, LPARAM found)
{
    RECT bounds {};

    if (IsWindowVisible (window) && ! IsIconic (window) && GetWindowRect (window, &bounds))
    {
        auto& largest = *reinterpret_cast<juce::Rectangle<int>*> (found);
        const juce::Rectangle<int> candidate (bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);

        if (candidate.getWidth() * candidate.getHeight() > largest.getWidth() * largest.getHeight())
            largest = candidate;
    }

    return TRUE;
}
} // namespace

juce::Image grabLargestWindow()
{
    juce::Rectangle<int> found;
    EnumWindows (keepLargestWindow, reinterpret_cast<LPARAM> (&found));
    return found.isEmpty() ? juce::Image() : grabScreenArea (found);
}
} // namespace varnel::test
#else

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
                    pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) ((p >> 16) & 0xff), (juce::uint8) ((p >> 8) & 0xff), (juce::uint8) (p & 0xff)));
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
#endif
