#include "support/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace varnel::test
{
ChildOutcome runInChildProcess (const std::function<int()>& body, int timeoutMilliseconds)
{
    const auto child = fork();

    if (child < 0)
        return {};

    if (child == 0)
    {
        // Children that crash on purpose leave no core files behind.
        const rlimit noCore { 0, 0 };
        setrlimit (RLIMIT_CORE, &noCore);
        _exit (body());
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMilliseconds);
    int status = 0;

    while (waitpid (child, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() >= deadline)
        {
            kill (child, SIGKILL);
            waitpid (child, &status, 0);
            return {};
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    ChildOutcome outcome;
    outcome.ended = true;
    outcome.signalled = WIFSIGNALED (status);
    outcome.signal = outcome.signalled ? WTERMSIG (status) : 0;
    outcome.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    return outcome;
}
} // namespace varnel::test
