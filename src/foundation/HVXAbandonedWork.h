#pragma once

#include <functional>
#include <memory>

// Keeps background work whose processor is gone until it ends, then lets it go on a thread of its
// own. A processor's destruction waits for its jobs only a short bound; a job still running after
// that (a request to a server that does not answer, until the HTTP client gives up) is abandoned
// here together with the worker pool that runs it: it no longer reaches the processor (its lifeline
// is cut), and nothing waits for it but this keeper.
//
// Process-wide; any thread. When the process ends, the keeper waits up to maxWaitAtExitMs for what
// it still holds.
class HVXAbandonedWork
{
public:
    static constexpr int maxWaitAtExitMs = 20000;

    // Holds `owner` until `isFinished` answers true (asked on the keeper's thread), then releases it
    // there.
    static void adopt (std::shared_ptr<void> owner, std::function<bool()> isFinished);

    // How many owners are held now.
    static int getNumHeld();

    // Waits up to the time for every held owner to be released; answers whether none is left.
    static bool waitUntilEmpty (int timeoutMs);

private:
    HVXAbandonedWork() = delete;
};
