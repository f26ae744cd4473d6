/*
 * Forks the test process, runs a function in the copy and decodes its wait status into a
 * ChildOutcome. The constructor forks; wait() polls until the child ends or the deadline passes,
 * reaps it and sets pid to -1, so the destructor's own wait(0) then does nothing.
 */
#include "support/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace varnel::test
{
ChildProcess::ChildProcess (const std::function<int()>& body)
{
    pid = fork();

    if (pid == 0)
    {
        const rlimit noCore { 0, 0 };
        setrlimit (RLIMIT_CORE, &noCore);
        // Only the low 8 bits of the result reach the parent: 256 reads back as 0.
        _exit (body());
    }
}

ChildProcess::~ChildProcess()
{
    if (pid > 0)
        wait (0);
}

ChildOutcome ChildProcess::wait (int timeoutMilliseconds)
{
    // A failed fork leaves pid at -1, so it gives the same outcome as a time-out.
    if (pid <= 0)
        return {};

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMilliseconds);
    int status = 0;
    auto ended = false;

    while (! ended)
    {
        ended = waitpid (pid, &status, WNOHANG) != 0;

        if (! ended && std::chrono::steady_clock::now() >= deadline)
        {
            kill (pid, SIGKILL);
            // Blocks until the killed child is reaped; otherwise it would stay a zombie.
            waitpid (pid, &status, 0);
            pid = -1;
            return {};
        }

        if (! ended)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    pid = -1;

    ChildOutcome outcome;
    outcome.ended = true;
    outcome.signalled = WIFSIGNALED (status);
    outcome.signal = outcome.signalled ? WTERMSIG (status) : 0;
    outcome.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    return outcome;
}

ChildOutcome runInChildProcess (const std::function<int()>& body, int timeoutMilliseconds)
{
    ChildProcess child (body);
    return child.wait (timeoutMilliseconds);
}
} // namespace varnel::test
