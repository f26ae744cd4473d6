#pragma once

#include <memory>

namespace varnel::test
{
// JUCE 7 on Linux marks its windows with atoms that it looks up without creating them, because a
// window manager creates them; one of them (WM_PROTOCOLS) it then uses even when it is missing,
// which makes the X server refuse the request and the process die. A bare virtual screen runs no
// window manager, so this creates those atoms on it, and holds its connection open while it lives
// so that the server keeps them (a server resets when its last client leaves).
//
// Does nothing without a display, and nothing on Windows.
class WindowManagerAtoms
{
public:
    WindowManagerAtoms();
    ~WindowManagerAtoms();

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};
} // namespace varnel::test
