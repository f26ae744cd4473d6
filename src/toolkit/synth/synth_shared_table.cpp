#include "toolkit/synth/synth.h"
#include "toolkit/synth/synth_shared_table.h"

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
