/*
 * Holds shared owners in one process-wide list until their test answers true, then destroys them
 * on a single background thread. The first adoption starts that thread, and every adoption wakes
 * it; otherwise it goes through the list about every 20 ms. One mutex guards the list and the stop
 * flag, with one condition variable to wake the thread and another to tell waiters that the list
 * is empty. The static keeper's destructor waits for that signal up to its bound, then stops and
 * joins the thread.
 */
#include "foundation/HVXAbandonedWork.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// How often the keeper looks whether abandoned work has ended.
constexpr auto pollInterval = std::chrono::milliseconds (20);

class Keeper
{
public:
    ~Keeper()
    {
        {
            std::unique_lock<std::mutex> guard (lock);
            // Returns at once when nothing is held; otherwise the wait releases the mutex, so the
            // thread can go on removing entries.
            emptied.wait_for (guard, std::chrono::milliseconds (HVXAbandonedWork::maxWaitAtExitMs),
                              [this] { return held.empty(); });
            stopping = true;
        }

        wake.notify_all();

        if (reaper.joinable())
            reaper.join();
    }

    void adopt (std::shared_ptr<void> owner, std::function<bool()> isFinished)
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            held.push_back ({ std::move (owner), std::move (isFinished) });

            // Started under the mutex, so two first callers cannot both start it; the new thread
            // blocks in run until this scope ends.
            if (! reaper.joinable())
                reaper = std::thread ([this] { run(); });
        }

        wake.notify_all();
    }

    int getNumHeld()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return (int) held.size();
    }

    bool waitUntilEmpty (int timeoutMs)
    {
        std::unique_lock<std::mutex> guard (lock);
        return emptied.wait_for (guard, std::chrono::milliseconds (timeoutMs), [this] { return held.empty(); });
    }

private:
    struct Entry
    {
        std::shared_ptr<void> owner;
        std::function<bool()> isFinished;
    };

    void run()
    {
        std::unique_lock<std::mutex> guard (lock);

        while (! stopping)
        {
            wake.wait_for (guard, pollInterval);

            // Finished owners go outside the lock: their destruction joins worker threads.
            std::vector<Entry> finished;

            for (auto entry = held.begin(); entry != held.end();)
            {
                // Asked with the mutex held: the test must be quick and must not call back into
                // the keeper, whose mutex is not recursive.
                if (entry->isFinished())
                {
                    finished.push_back (std::move (*entry));
                    entry = held.erase (entry);
                }
                else
                {
                    ++entry;
                }
            }

            if (! finished.empty())
            {
                guard.unlock();
                finished.clear();
                guard.lock();
            }

            if (held.empty())
                emptied.notify_all();
        }

        // At the process's end: whatever is still held goes now.
        auto rest = std::move (held);
        guard.unlock();
        rest.clear();
    }

    std::mutex lock;
    std::condition_variable wake, emptied;
    std::vector<Entry> held;
    bool stopping = false;
    std::thread reaper;
};

Keeper& keeper()
{
    static Keeper instance;
    return instance;
}
} // namespace

void HVXAbandonedWork::adopt (std::shared_ptr<void> owner, std::function<bool()> isFinished)
{
    keeper().adopt (std::move (owner), std::move (isFinished));
}

int HVXAbandonedWork::getNumHeld()
{
    return keeper().getNumHeld();
}

bool HVXAbandonedWork::waitUntilEmpty (int timeoutMs)
{
    return keeper().waitUntilEmpty (timeoutMs);
}
