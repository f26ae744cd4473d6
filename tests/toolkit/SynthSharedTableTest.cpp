#include "toolkit/synth/synth.h"
#include "toolkit/synth/synth_shared_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

// Allocation failure on demand: the next allocation of exactly this many bytes throws.
namespace
{
std::atomic<size_t> failingAllocationSize { 0 };
}

void* operator new (std::size_t size)
{
    size_t expected = size;
    if (size != 0 && failingAllocationSize.compare_exchange_strong (expected, 0))
        throw std::bad_alloc();
    if (void* p = std::malloc (size != 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}

// The replacement pair allocates with malloc and frees with free, which the compiler cannot see.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
#pragma GCC diagnostic pop

namespace
{
// One object kind per shared table: an initialiser that acquires it and the release.
struct TableUser
{
    const char* name;
    SynthSharedTable* table;
    void (*init)();
    void (*release)();
};

FmOperator fmInstance;
BlepOscillator blepInstance;
SamplePlayer playerInstance;
StateVariableFilter svfInstance;
LadderFilter ladderInstance;

const TableUser users[] = {
    { "sinc", &synth_sinc_table, [] { synth_sampler_init (&playerInstance); }, synth_sampler_release },
    { "svf noise", &synth_svf_noise_table, [] { synth_svf_init (&svfInstance, 48000.0f, 20.0f); }, synth_svf_release },
    { "ladder noise", &synth_ladder_noise_table, [] { synth_ladder_init (&ladderInstance, 48000.0f, 20.0f); },
      synth_ladder_release },
    { "cosine", &synth_cosine_table, [] { synth_fm_init (&fmInstance, 20.0f, 20000.0f, 48000.0f); }, synth_fm_release },
    { "blep", &synth_blep_table, [] { synth_blep_osc_init (&blepInstance, 20.0f, 20000.0f, 48000.0f); },
      synth_blep_osc_release },
};
} // namespace

// Two instances share one table, built by the first; the first release keeps it, the second frees
// it, and a release with no use left changes nothing.
TEST (SynthSharedTable, BuiltOnceAndFreedByTheLastRelease)
{
    for (const auto& u : users)
    {
        ASSERT_EQ (u.table->users, 0) << u.name;
        ASSERT_EQ (u.table->data, nullptr) << u.name;
        u.init();
        void* built = u.table->data;
        ASSERT_NE (built, nullptr) << u.name;
        u.init();
        EXPECT_EQ (u.table->data, built) << u.name;
        EXPECT_EQ (u.table->users, 2) << u.name;

        u.release();
        EXPECT_EQ (u.table->data, built) << u.name;
        EXPECT_EQ (u.table->users, 1) << u.name;

        u.release();
        EXPECT_EQ (u.table->data, nullptr) << u.name;
        EXPECT_EQ (u.table->users, 0) << u.name;

        // An unmatched release must not drive the count below zero, where the next owner's release
        // would free a table that a live instance still reads.
        u.release();
        EXPECT_EQ (u.table->users, 0) << u.name;
        u.init();
        u.init();
        u.release();
        EXPECT_NE (u.table->data, nullptr) << u.name;
        u.release();
        EXPECT_EQ (u.table->data, nullptr) << u.name;
    }
}

// Consecutive noise-table users read the noise from different places: 0, 2531, 966.
TEST (SynthSharedTable, NoiseUsersStartAtSpreadOffsets)
{
    std::vector<StateVariableFilter> filters (3);
    std::vector<LadderFilter> ladders (3);
    const int32_t expected[] = { 0, 2531, 966 };
    for (size_t i = 0; i < 3; ++i)
    {
        synth_svf_init (&filters[i], 48000.0f, 20.0f);
        synth_ladder_init (&ladders[i], 48000.0f, 20.0f);
        EXPECT_EQ (filters[i].noiseIndex, expected[i]);
        EXPECT_EQ (ladders[i].noiseIndex, expected[i]);
    }
    // The two noise tables are built from different stretches of the shared generator.
    const auto* svfNoise = static_cast<const float*> (synth_svf_noise_table.data);
    const auto* ladderNoise = static_cast<const float*> (synth_ladder_noise_table.data);
    double rms = 0.0;
    for (int i = 0; i < synth::noiseTableSize; ++i)
        rms += (double) svfNoise[i] * svfNoise[i];
    rms = std::sqrt (rms / synth::noiseTableSize);
    EXPECT_GT (rms, 1e-16);
    EXPECT_LT (rms, 2e-14);
    EXPECT_NE (svfNoise[100], ladderNoise[100]);
    for (int i = 0; i < 3; ++i)
    {
        synth_svf_release();
        synth_ladder_release();
    }
}

// The contents of the tables at the points their recipes pin down.
TEST (SynthSharedTable, TableContents)
{
    synth_fm_init (&fmInstance, 20.0f, 20000.0f, 48000.0f);
    const auto* cosine = static_cast<const int16_t*> (synth_cosine_table.data);
    EXPECT_EQ (cosine[0], 16383);
    EXPECT_EQ (cosine[8192], 0);
    EXPECT_EQ (cosine[16384], -16382);
    for (int i = 1; i <= 16384; ++i)
        ASSERT_LE (cosine[i], cosine[i - 1]) << i;
    synth_fm_release();

    synth_sampler_init (&playerInstance);
    const auto* sinc = static_cast<const float*> (synth_sinc_table.data);
    EXPECT_NEAR (sinc[4], 0.76021f, 1e-4f);
    for (int p = 0; p < synth::sincPhases; ++p)
    {
        float sum = 0.0f;
        for (int t = 0; t < synth::sincTaps; ++t)
            sum += sinc[synth::sincTaps * p + t];
        ASSERT_GE (sum, 0.99694f) << p;
        ASSERT_LE (sum, 0.99702f) << p;
    }
    synth_sampler_release();

    synth_blep_osc_init (&blepInstance, 20.0f, 20000.0f, 48000.0f);
    const auto* blep = static_cast<const float*> (synth_blep_table.data);
    EXPECT_NEAR (blep[0] / 2147483648.0f, 0.99949f, 1e-4f); // P at the first bin centre
    EXPECT_NEAR (blep[2047] / 2147483648.0f, 0.0456f, 1e-3f);
    EXPECT_NEAR (blep[4095] / 2147483648.0f, 0.0f, 1e-3f);
    synth_blep_osc_release();
}

// A table whose build fails leaves its lock free and its instance reading zeros (a silent
// operator); the use still counts, so the matching release stays matched, and the next
// acquisition builds the table.
TEST (SynthSharedTable, FailedBuildLeavesTheLockFreeAndTheCountMatched)
{
    failingAllocationSize = sizeof (int16_t) * synth::cosineTableSize;
    FmOperator silent;
    EXPECT_NO_THROW (synth_fm_init (&silent, 20.0f, 20000.0f, 48000.0f));
    EXPECT_EQ (synth_cosine_table.data, nullptr);
    EXPECT_EQ (synth_cosine_table.users, 1);

    std::vector<float> out (256, 1.0f);
    synth_fm_render (&silent, out.data(), 256, 1.0f / 256, 0.5f, 1.0f, 0.0f, nullptr, false);
    for (float v : out)
        ASSERT_EQ (v, 0.0f);

    FmOperator working;
    synth_fm_init (&working, 20.0f, 20000.0f, 48000.0f);
    ASSERT_NE (synth_cosine_table.data, nullptr);
    EXPECT_EQ (synth_cosine_table.users, 2);
    synth_fm_release();
    EXPECT_NE (synth_cosine_table.data, nullptr);
    synth_fm_release();
    EXPECT_EQ (synth_cosine_table.data, nullptr);
    EXPECT_EQ (synth_cosine_table.users, 0);
}

// Instances created and released from several threads at once: the lock keeps the count and the
// table consistent, and the last release frees it.
TEST (SynthSharedTable, ConcurrentUsersKeepTheCount)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([] {
            for (int i = 0; i < 500; ++i)
            {
                FmOperator fm;
                synth_fm_init (&fm, 20.0f, 20000.0f, 48000.0f);
                std::vector<float> out (16);
                synth_fm_render (&fm, out.data(), 16, 1.0f / 16, 0.5f, 1.0f, 0.0f, nullptr, false);
                synth_fm_release();
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ (synth_cosine_table.users, 0);
    EXPECT_EQ (synth_cosine_table.data, nullptr);
}

//==============================================================================
// Even offsets in [1.0e-15, 1.5e-15), odd ones in (-4e-16, 1e-16]; processing calls rotate through
// the eight pairs.
TEST (SynthShared, AntiDenormalOffsetsAndTheirRotation)
{
    for (int round = 0; round < 20; ++round)
    {
        float offsets[16];
        synth_fill_offsets (offsets);
        for (int i = 0; i < 16; i += 2)
        {
            ASSERT_GE (offsets[i], 1.0e-15f);
            ASSERT_LT (offsets[i], 1.5e-15f);
            ASSERT_GT (offsets[i + 1], -4e-16f);
            ASSERT_LE (offsets[i + 1], 1e-16f);
        }
    }

    // An amplifier of zero input passes only the offsets: sample 0 and 1 of each call show its pair.
    Amplifier amp;
    synth_amp_init (&amp);
    for (int call = 0; call < 16; ++call)
    {
        float buf[2] = { 0.0f, 0.0f };
        synth_amp_process (&amp, buf, 2, 0.0f, 1.0f);
        const int pair = (2 * call) % 16;
        EXPECT_EQ (buf[0], amp.denormOffsets[pair]) << call;
        EXPECT_EQ (buf[1], amp.denormOffsets[pair + 1]) << call;
    }
}

// The polynomials' own errors are 1.2e-6 and 1.2e-4; evaluated in float, the four squarings of
// the first add about 1.4e-6 of rounding.
TEST (SynthShared, FastExponentials)
{
    for (float x = 0.0f; x <= 10.0f; x += 0.01f)
        ASSERT_NEAR (synth_exp16 (x) / std::exp ((double) x), 1.0, 2.7e-6) << x;
    for (float x = 0.0f; x <= 7.0f; x += 0.01f)
        ASSERT_NEAR (synth_exp32 (x) / std::exp ((double) x), 1.0, 1.2e-4) << x;
}
