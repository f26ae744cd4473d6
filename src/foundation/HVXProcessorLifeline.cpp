/*
 * Keeps a count of the Uses under way behind one mutex. use() raises it unless the lifeline was
 * cut; destroying or overwriting a Use lowers it through release(), which wakes a waiting cut().
 */
#include "foundation/HVXProcessorLifeline.h"

#include <utility>

HVXProcessorLifeline::Use::Use (std::shared_ptr<HVXProcessorLifeline> line)
    : lifeline (std::move (line)), holds (true)
{
}

// The move leaves the other Use's pointer null, so the count is lowered once, by the new holder.
HVXProcessorLifeline::Use::Use (Use&& other) noexcept
    : lifeline (std::move (other.lifeline)), holds (std::exchange (other.holds, false))
{
}

HVXProcessorLifeline::Use& HVXProcessorLifeline::Use::operator= (Use&& other) noexcept
{
    if (this != &other)
    {
        if (lifeline != nullptr)
            lifeline->release();

        lifeline = std::move (other.lifeline);
        holds = std::exchange (other.holds, false);
    }

    return *this;
}

HVXProcessorLifeline::Use::~Use()
{
    if (lifeline != nullptr)
        lifeline->release();
}

HVXProcessorLifeline::Use HVXProcessorLifeline::use (const std::shared_ptr<HVXProcessorLifeline>& lifeline)
{
    if (lifeline == nullptr)
        return Use::withoutLifeline();

    {
        const std::lock_guard<std::mutex> guard (lifeline->lock);

        // Tested under the same lock as the increment, so cut() either waits for this Use or
        // refuses it.
        if (lifeline->wasCut)
            return {};

        ++lifeline->numUses;
    }

    return Use (lifeline);
}

void HVXProcessorLifeline::release()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        --numUses;
    }

    released.notify_all();
}

void HVXProcessorLifeline::cut()
{
    std::unique_lock<std::mutex> guard (lock);
    // Set before the wait, which frees the mutex: a use() arriving meanwhile is refused, so the
    // count can only fall.
    wasCut = true;
    released.wait (guard, [this] { return numUses == 0; });
}

bool HVXProcessorLifeline::isCut() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return wasCut;
}
