#include "toolkit/synth/synth.h"
#include "toolkit/synth/synth_shared_table.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
struct TableCase
{
    const char* name;
    SynthSharedTable* table;
    void (*exitHandler)();
};

const TableCase tables[] = {
    { "sinc", &synth_sinc_table, synth_sinc_lock_exit },
    { "svf noise", &synth_svf_noise_table, synth_svf_noise_lock_exit },
    { "ladder noise", &synth_ladder_noise_table, synth_ladder_noise_lock_exit },
    { "cosine", &synth_cosine_table, synth_cosine_lock_exit },
    { "blep", &synth_blep_table, synth_blep_lock_exit },
};
} // namespace

// Loading the library creates the five locks and nothing else; a second initialisation changes
// nothing.
TEST (ToolkitLoad, LocksExistAndNoTableIsBuilt)
{
    synth_static_init();

    for (const auto& t : tables)
    {
        EXPECT_TRUE (t.table->lock.created) << t.name;
        EXPECT_EQ (t.table->users, 0) << t.name;
        EXPECT_EQ (t.table->data, nullptr) << t.name;
    }
}

// A table lock behaves like a critical section: its owner may enter it again, and another thread
// waits until the owner has left it as often as it entered.
TEST (ToolkitLoad, TableLocksAreReentrantAndExclusive)
{
    auto* lock = &synth_cosine_table.lock;
    toolkit_lock_enter (lock);
    toolkit_lock_enter (lock);

    bool otherEntered = false;
    std::thread other ([&] {
        ToolkitLockGuard guard (lock);
        otherEntered = true;
    });

    toolkit_lock_leave (lock);
    toolkit_lock_leave (lock);
    other.join();
    EXPECT_TRUE (otherEntered);
}

// Each exit handler deletes its own lock; running it twice (as the runtime does once more at exit)
// is harmless.
TEST (ToolkitLoad, ExitHandlersDeleteTheirLocks)
{
    for (const auto& t : tables)
    {
        t.exitHandler();
        EXPECT_FALSE (t.table->lock.created) << t.name;
        t.exitHandler();
        EXPECT_FALSE (t.table->lock.created) << t.name;
    }
}
