#pragma once

#include <functional>

namespace varnel::test
{
// How a child process ended.
struct ChildOutcome
{
    bool ended = false;    // false: still running at the time-out (it was killed then)
    bool signalled = false; // ended by a signal
    int signal = 0;         // that signal
    int exitCode = -1;      // the exit code when it ended normally
};

// Runs `body` in a forked copy of the test process and waits up to `timeoutMilliseconds` for it
// to end. The child ends with body's result as exit code, without running the test runner's
// clean-up. For code that must crash, change the process's identity or otherwise cannot run in the
// test runner itself. Only the calling thread exists in the child.
ChildOutcome runInChildProcess (const std::function<int()>& body, int timeoutMilliseconds = 20000);
} // namespace varnel::test
