#include "foundation/HVXProcessorLifeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

TEST (ProcessorLifeline, CuttingWaitsForTheUsesUnderWayAndLetsNoNewOneBegin)
{
    const auto lifeline = std::make_shared<HVXProcessorLifeline>();

    auto held = HVXProcessorLifeline::use (lifeline);
    ASSERT_TRUE (held);

    {
        // Uses nest on one thread.
        const auto nested = HVXProcessorLifeline::use (lifeline);
        EXPECT_TRUE (nested);
    }

    std::atomic<bool> cut { false };
    auto cutting = std::async (std::launch::async, [&] { lifeline->cut(); cut = true; });

    // The cut cannot finish while a use holds; it is under way once new uses no longer begin.
    while (HVXProcessorLifeline::use (lifeline))
        std::this_thread::yield();

    EXPECT_FALSE (cut.load());
    EXPECT_TRUE (lifeline->isCut());

    held = {};
    cutting.wait();
    EXPECT_TRUE (cut.load());
    EXPECT_FALSE (HVXProcessorLifeline::use (lifeline));

    // Work that no processor's pools run has no lifeline, and its uses always hold.
    EXPECT_TRUE (HVXProcessorLifeline::use (nullptr));
}
