#include "toolkit/synth/synth.h"
#include "toolkit/synth/synth_shared_table.h"

#include <atomic>
#include <new>

// Zero-initialised before any code runs: no lock, no users, no data.
SynthSharedTable synth_sinc_table;
SynthSharedTable synth_svf_noise_table;
SynthSharedTable synth_ladder_noise_table;
SynthSharedTable synth_cosine_table;
SynthSharedTable synth_blep_table;

namespace
{
bool staticInitDone = false;

void createLock (SynthSharedTable& table, void (*exitHandler)())
{
    toolkit_lock_create (&table.lock);
    toolkit_at_exit (exitHandler);
}

// Runs synth_static_init while the library is loaded. The build keeps this translation unit in
// every binary that links the toolkit (the linker is told that synth_static_init is needed), even
// though nothing of the program calls it.
struct LoadTimeInitialiser
{
    LoadTimeInitialiser() { synth_static_init(); }
};

const LoadTimeInitialiser loadTimeInitialiser;

// What an instance reads when its table could not be built: silence for the cosine and the sinc
// kernel, no correction for the step residual, no noise for the filters.
const float zeroFloats[synth::sincTableSize] = {};
const int16_t zeroCosine[synth::cosineTableSize] = {};

// The data pointer is written under the lock and read by processing without it; atomic access
// keeps that read well defined.
void* loadData (const SynthSharedTable& table)
{
    return std::atomic_ref<void*> (const_cast<void*&> (table.data)).load (std::memory_order_acquire);
}

void storeData (SynthSharedTable& table, void* data)
{
    std::atomic_ref<void*> (table.data).store (data, std::memory_order_release);
}
} // namespace

void synth_static_init (void)
{
    // Only the loader's thread runs this before main; a later call is a no-op.
    if (staticInitDone)
        return;

    staticInitDone = true;
    createLock (synth_sinc_table, synth_sinc_lock_exit);
    createLock (synth_svf_noise_table, synth_svf_noise_lock_exit);
    createLock (synth_ladder_noise_table, synth_ladder_noise_lock_exit);
    createLock (synth_cosine_table, synth_cosine_lock_exit);
    createLock (synth_blep_table, synth_blep_lock_exit);
}

void synth_sinc_lock_exit (void) { toolkit_lock_delete (&synth_sinc_table.lock); }
void synth_svf_noise_lock_exit (void) { toolkit_lock_delete (&synth_svf_noise_table.lock); }
void synth_ladder_noise_lock_exit (void) { toolkit_lock_delete (&synth_ladder_noise_table.lock); }
void synth_cosine_lock_exit (void) { toolkit_lock_delete (&synth_cosine_table.lock); }
void synth_blep_lock_exit (void) { toolkit_lock_delete (&synth_blep_table.lock); }

void synth_sampler_release (void) { synth::releaseTable (synth_sinc_table); }
void synth_svf_release (void) { synth::releaseTable (synth_svf_noise_table); }
void synth_ladder_release (void) { synth::releaseTable (synth_ladder_noise_table); }
void synth_fm_release (void) { synth::releaseTable (synth_cosine_table); }
void synth_blep_osc_release (void) { synth::releaseTable (synth_blep_table); }

namespace synth
{
// An object initialised by another translation unit's static constructor may arrive before this
// unit's initialiser has run; the locks are created first in that case.
TableAcquisition::TableAcquisition (SynthSharedTable& tableToUse, TableBuilder build)
    : table ((synth_static_init(), tableToUse)), guard (&tableToUse.lock), serialNumber (tableToUse.users)
{
    if (table.data == nullptr)
    {
        try
        {
            storeData (table, build());
        }
        catch (const std::bad_alloc&)
        {
            // Left absent; the next acquisition tries again.
        }
    }
}

TableAcquisition::~TableAcquisition()
{
    ++table.users;
}

void releaseTable (SynthSharedTable& table)
{
    synth_static_init();
    ToolkitLockGuard guard (&table.lock);

    // A release without a use left must not free a table that a live instance still reads.
    if (table.users <= 0)
        return;

    if (table.users < 2 && table.data != nullptr)
    {
        ::operator delete (table.data);
        storeData (table, nullptr);
    }
    --table.users;
}

const float* floatTableOrZeros (const SynthSharedTable& table)
{
    const auto* data = static_cast<const float*> (loadData (table));
    return data != nullptr ? data : zeroFloats;
}

const int16_t* cosineTableOrZeros()
{
    const auto* data = static_cast<const int16_t*> (loadData (synth_cosine_table));
    return data != nullptr ? data : zeroCosine;
}
} // namespace synth
