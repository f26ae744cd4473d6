#pragma once

// The shared tables of the synthesis module: one record per table kind, each with its own lock
// and count of users. Internal to the module.

#include "toolkit/platform/toolkit_lock.h"

#include <cstdint>

struct SynthSharedTable
{
    ToolkitLock lock; // guards the other two fields
    int32_t users;    // live instances that acquired the table
    void* data;       // the table, or null while no instance holds it
};

extern SynthSharedTable synth_sinc_table;
extern SynthSharedTable synth_svf_noise_table;
extern SynthSharedTable synth_ladder_noise_table;
extern SynthSharedTable synth_cosine_table;
extern SynthSharedTable synth_blep_table;

namespace synth
{
constexpr int sincPhases = 2048;
constexpr int sincTaps = 10;
constexpr int sincTableSize = sincPhases * sincTaps;
constexpr int noiseTableSize = 4096;
constexpr int32_t noiseIndexMask = noiseTableSize - 1;
constexpr int cosineTableSize = 16385;
constexpr int blepTableSize = 4096;

// Builds a table and returns it, allocated with operator new; may throw std::bad_alloc.
using TableBuilder = void* (*) ();

// Holds a table's lock for a whole initialiser and acquires one use of the table. If the table
// is absent it is built; a failed build leaves it absent (the instance then reads zeros, see
// tableOrZeros) but still counts the use, so that every later release stays matched and the
// next acquisition tries the build again.
class TableAcquisition
{
public:
    TableAcquisition (SynthSharedTable& table, TableBuilder build);
    ~TableAcquisition();

    // The users count before this acquisition: the serial number of the instance.
    int32_t serial() const { return serialNumber; }

    TableAcquisition (const TableAcquisition&) = delete;
    TableAcquisition& operator= (const TableAcquisition&) = delete;

private:
    SynthSharedTable& table;
    ToolkitLockGuard guard;
    int32_t serialNumber;
};

// Releases one use: the last use frees the table; a release with no use left does nothing.
void releaseTable (SynthSharedTable& table);

// The table as processing reads it, without the lock. While an instance holds a use the pointer
// does not change; an instance whose build failed reads a table of zeros instead.
const float* floatTableOrZeros (const SynthSharedTable& table);
const int16_t* cosineTableOrZeros();

// The read position of a noise-table user with the given serial number.
inline int32_t noiseIndexFor (int32_t serial) { return (int32_t) ((uint32_t) serial * 2531u) & noiseIndexMask; }

// Table builders.
void* buildSincTable();
void* buildNoiseTable();
void* buildCosineTable();
void* buildBlepTable();
} // namespace synth
