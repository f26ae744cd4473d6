#pragma once

#include "dsp/HVXLanes.h"

namespace varnel::test
{
// Runs the engine's lane kernels at the widest width the processor has (wide = true) or at the
// baseline width every build has (wide = false) while an instance lives, so that a test checks
// both kernels on a processor that could run either.
class ScopedLaneWidth
{
public:
    explicit ScopedLaneWidth (bool wide) noexcept
        : previous (hvxWideLanesEnabled.load())
    {
        hvxWideLanesEnabled.store (wide && previous);
    }

    ~ScopedLaneWidth() noexcept { hvxWideLanesEnabled.store (previous); }

    ScopedLaneWidth (const ScopedLaneWidth&) = delete;
    ScopedLaneWidth& operator= (const ScopedLaneWidth&) = delete;

private:
    bool previous;
};
} // namespace varnel::test
