#pragma once

#include <functional>

namespace varnel::test
{
// How a child process ended.
struct ChildOutcome
{
    bool ended = false;     // false: still running at the time-out (it was killed then)
    bool signalled = false; // ended by a signal
    int signal = 0;         // that signal
    int exitCode = -1;      // the exit code when it ended normally
};

// A forked copy of the test process that runs `body` and ends with its result as exit code,
// without running the test runner's clean-up. For code that must crash, change the process's
// identity or run as a second process. Only the forking thread exists in the child, so fork while
// no other thread of the test holds a lock that the body needs. A child never leaves a core file.
class ChildProcess
{
public:
    explicit ChildProcess (const std::function<int()>& body);
    ~ChildProcess(); // kills a child that still runs

    // Waits up to timeoutMilliseconds for the child to end; kills it when it does not.
    ChildOutcome wait (int timeoutMilliseconds = 20000);

private:
    int pid = -1;
    ChildProcess (const ChildProcess&) = delete;
    ChildProcess& operator= (const ChildProcess&) = delete;
};

// Starts a child process and waits for it.
ChildOutcome runInChildProcess (const std::function<int()>& body, int timeoutMilliseconds = 20000);
} // namespace varnel::test
