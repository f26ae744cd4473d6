#include "support/WindowManagerAtoms.h"

#if defined(_WIN32)
namespace varnel::test
{
// Windows has no window manager to stand in for.
struct WindowManagerAtoms::Connection
{
};

WindowManagerAtoms::WindowManagerAtoms() = default;
WindowManagerAtoms::~WindowManagerAtoms() = default;
} // namespace varnel::test
#else
 #include <X11/Xlib.h>

 #include <cstdlib>

namespace varnel::test
{
namespace
{
// The atoms a window manager provides that JUCE looks up on window creation.
const char* const windowManagerAtomNames[] = {
    "WM_PROTOCOLS",
    "WM_TAKE_FOCUS",
    "WM_DELETE_WINDOW",
    "WM_CHANGE_STATE",
    "WM_STATE",
    "_NET_WM_PING",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_COMBO",
    "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN",
};
} // namespace

struct WindowManagerAtoms::Connection
{
    Display* display = nullptr;
};

WindowManagerAtoms::WindowManagerAtoms()
{
    if (std::getenv ("DISPLAY") == nullptr)
        return;

    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    for (const auto* name : windowManagerAtomNames)
        XInternAtom (display, name, False);

    XSync (display, False);
    connection = std::make_unique<Connection> (Connection { display });
}

WindowManagerAtoms::~WindowManagerAtoms()
{
    if (connection != nullptr)
        XCloseDisplay (connection->display);
}
} // namespace varnel::test
#endif
