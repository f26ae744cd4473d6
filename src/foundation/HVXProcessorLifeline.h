#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>

// What ties background jobs to the processor that started them. A job reaches the processor only
// inside a Use; when the processor goes it cuts the lifeline, which waits for the Uses under way
// (short: none of them waits on the network) and lets no new one begin. A job still running then
// (a request to a server that does not answer) finishes on its own later without touching the
// processor, so the processor's destruction need not wait for the network.
//
// Shared by pointer between the processor's thread-pool manager and every job it runs. Any thread;
// Uses may nest on one thread.
class HVXProcessorLifeline
{
public:
    class Use
    {
    public:
        Use() = default;
        explicit Use (std::shared_ptr<HVXProcessorLifeline> line);
        Use (Use&& other) noexcept;
        Use& operator= (Use&& other) noexcept;
        ~Use();

        // False once the lifeline was cut: leave the processor alone.
        explicit operator bool() const noexcept { return holds; }

        // A Use for work that no processor's pools run (a test calling a job directly): it holds.
        static Use withoutLifeline()
        {
            Use use;
            use.holds = true;
            return use;
        }

    private:
        std::shared_ptr<HVXProcessorLifeline> lifeline;
        bool holds = false;
    };

    // A Use that holds while the lifeline is whole; one that does not after it was cut.
    static Use use (const std::shared_ptr<HVXProcessorLifeline>& lifeline);

    // Waits for the Uses under way, then lets no new one begin. Never called from inside a Use.
    void cut();
    bool isCut() const;

private:
    void release();

    mutable std::mutex lock;
    std::condition_variable released;
    int numUses = 0;
    bool wasCut = false;
};
