#pragma once

// The shared tables of the synthesis module: one record per table kind, each with its own lock
// and count of users. Internal to the module.

#include "toolkit/platform/toolkit_lock.h"

#include <cstdint>

struct SynthSharedTable
{
    ToolkitLock lock;   // guards the other two fields
    int32_t users;      // live instances that acquired the table
    void* data;         // the table, or null while no instance holds it
};

extern SynthSharedTable synth_sinc_table;
extern SynthSharedTable synth_svf_noise_table;
extern SynthSharedTable synth_ladder_noise_table;
extern SynthSharedTable synth_cosine_table;
extern SynthSharedTable synth_blep_table;
