#include "dsp/HVXCombFilterBank.h"
#include "dsp/HVXFilterTypeSetup.h"
#include "dsp/HVXMorphFilter.h"
#include "dsp/HVXVarnelFilter.h"
#include "foundation/HVXFilterMode.h"

#include "support/AudioTestHelpers.h"
#include "support/HVXCombFilterBankTestAccess.h"
#include "support/ScopedLaneWidth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Renders every filter type (and every internal mode of the morph engine, and the comb routing no
// type uses) under moving automation and compares the output bit for bit with fingerprints taken
// from the engines as they stood before their processing was reworked for speed. The engines'
// arithmetic is meant to stay exactly what it was: any change of any output sample, by as little as
// one unit in the last place, changes a fingerprint.
//
// The fingerprints belong to this build's C library: the set-ups take powers, logarithms and sines
// from it, and another C library may round those differently (the Windows run leaves this test out).
namespace
{
using BankAccess = HVXCombFilterBankTestAccess;

// FNV-1a over the bit patterns of the samples: every bit of every sample reaches the result.
class Fingerprint
{
public:
    void add (const float* samples, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            addWord (std::bit_cast<std::uint32_t> (samples[i]));
    }

    void addWord (std::uint32_t word) noexcept
    {
        for (int byte = 0; byte < 4; ++byte)
        {
            value ^= (word >> (8 * byte)) & 0xffu;
            value *= prime;
        }
    }

    std::uint64_t get() const noexcept { return value; }

private:
    static constexpr std::uint64_t prime = 0x100000001b3ull;
    std::uint64_t value = 0xcbf29ce484222325ull;
};

// A rate, a sub-block size (how often the set-up runs, as the filter node runs it), and how many
// frames the controls move before they stand still, so that the render also covers the ramps'
// ends and the static paths after them.
struct RenderSetting
{
    float sampleRate;
    int subBlock;
    int numFrames;
    int movingFrames;
};

constexpr RenderSetting renderSettings[] = {
    { 44100.0f, 64, 4096, 2560 },
    { 96000.0f, 37, 4096, 2600 },
    { 48000.0f, 1, 1536, 1000 },
};

// A triangle between 0 and 1 with the given period in frames; plain arithmetic only, so that the
// automation itself is the same everywhere.
float triangle (int frame, float periodFrames, float offset) noexcept
{
    const float phase = (float) frame / periodFrames + offset;
    const float fraction = phase - std::floor (phase);
    return fraction < 0.5f ? 2.0f * fraction : 2.0f - 2.0f * fraction;
}

// The four controls at a frame: each sweeps its whole range at its own pace while moving, then
// holds the value it reached.
struct Controls
{
    float cutoff, amount, spread, position;
};

Controls controlsAt (int frame, const RenderSetting& setting) noexcept
{
    const int f = frame < setting.movingFrames ? frame : setting.movingFrames;
    const float c = triangle (f, 1500.0f, 0.1f);
    return { 40.0f + 14000.0f * c * c, triangle (f, 2100.0f, 0.3f), 2.0f * triangle (f, 1300.0f, 0.6f) - 1.0f,
             triangle (f, 900.0f, 0.0f) };
}

struct Input
{
    std::vector<float> left, right;
};

Input noiseInput (int numFrames)
{
    Input input { std::vector<float> ((size_t) numFrames), std::vector<float> ((size_t) numFrames) };
    varnel::test::fillNoise (input.left.data(), numFrames, 11, 0.5f);
    varnel::test::fillNoise (input.right.data(), numFrames, 12, 0.5f);
    return input;
}

// Renders with `process (start, left, right, numSamples, controls)` per sub-block and fingerprints
// the output of every setting in turn.
template <typename Render>
std::uint64_t fingerprintOf (Render&& render)
{
    // The audio thread flushes denormals; so do the renders.
    juce::ScopedNoDenormals noDenormals;
    Fingerprint fingerprint;

    for (const auto& setting : renderSettings)
    {
        auto input = noiseInput (setting.numFrames);
        render (setting, input.left.data(), input.right.data());

        // Finite renders: a guard that resets non-finite engine states would change nothing here.
        const auto finite = [] (float x) { return std::isfinite (x); };
        EXPECT_TRUE (std::all_of (input.left.begin(), input.left.end(), finite)
                     && std::all_of (input.right.begin(), input.right.end(), finite))
            << setting.sampleRate << " Hz, sub-blocks of " << setting.subBlock;

        fingerprint.add (input.left.data(), setting.numFrames);
        fingerprint.add (input.right.data(), setting.numFrames);
    }

    return fingerprint.get();
}

std::uint64_t fingerprintOfType (int32_t mode)
{
    const auto type = static_cast<HVXFilterMode> (mode);
    const bool phaser = type >= HVXFilterModes::firstPhaser;
    const bool signedResonance = type >= HVXFilterModes::firstComb;

    return fingerprintOf ([&] (const RenderSetting& setting, float* left, float* right) {
        auto filter = std::make_unique<HVXVarnelFilter>();
        filter->prepare (setting.sampleRate, (float) setting.subBlock);

        for (int start = 0; start < setting.numFrames; start += setting.subBlock)
        {
            const auto c = controlsAt (start, setting);
            const int n = std::min (setting.subBlock, setting.numFrames - start);
            filter->configure (type, c.cutoff, signedResonance ? 2.0f * c.amount - 1.0f : c.amount, c.spread,
                               phaser ? 2.0f * c.position - 1.0f : c.position);
            filter->processBlock (left + start, right + start, n);
        }
    });
}

std::uint64_t fingerprintOfInternalMode (int mode)
{
    return fingerprintOf ([&] (const RenderSetting& setting, float* left, float* right) {
        auto engine = std::make_unique<HVXMorphFilter>();
        engine->prepare (setting.sampleRate, (float) setting.subBlock);

        for (int start = 0; start < setting.numFrames; start += setting.subBlock)
        {
            const auto c = controlsAt (start, setting);
            const int n = std::min (setting.subBlock, setting.numFrames - start);
            engine->configure (static_cast<HVXMorphFilter::InternalMode> (mode), c.cutoff, 0.707f + 5.293f * c.amount, c.spread, c.position);
            engine->processBlock (left + start, right + start, n);
        }
    });
}

// The comb bank with the low-pass voicing's loop filters and no pre-filter, the routing no type sets.
std::uint64_t fingerprintOfCombLoopFilters()
{
    return fingerprintOf ([&] (const RenderSetting& setting, float* left, float* right) {
        auto bank = std::make_unique<HVXCombFilterBank>();
        bank->prepare (setting.sampleRate, (float) setting.subBlock);
        BankAccess::combType (*bank) = 6;

        for (int start = 0; start < setting.numFrames; start += setting.subBlock)
        {
            const auto c = controlsAt (start, setting);
            const int n = std::min (setting.subBlock, setting.numFrames - start);
            const auto [frequencyLeft, frequencyRight] = HVXFilterTypeSetup::spreadLaw (c.cutoff, c.spread);
            bank->setCombFrequencies (frequencyLeft, frequencyRight);
            bank->configureLowpassVoicing (c.cutoff, 0.99f * (2.0f * c.amount - 1.0f), c.position, c.spread, false);
            BankAccess::routing (*bank) = HVXCombFilterBank::Routing::loopFilters;
            bank->processBlock (left + start, right + start, n);
        }
    });
}

std::string hex (std::uint64_t value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "0x%016llxull", (unsigned long long) value);
    return text;
}

// Taken from the engines before their processing was reworked for speed.
// clang-format off
constexpr std::uint64_t typeFingerprints[HVXFilterModes::numModes] = {
    0xa5aab77a5f995e59ull, 0xe9892dbfcbb7bebaull, 0xcfe17791defbe014ull, 0x93c87944d5a36317ull,
    0x56d33b801c6776f1ull, 0x7456b571a2d9e9f3ull, 0x6e0206e246573544ull, 0x9c684821b6b28905ull,
    0x26b812eda829d5f8ull, 0xbb8223e30200947dull, 0xf0598cd2483dd6d7ull, 0x456854532307a777ull,
    0x4878eeafdb21a6e8ull, 0x7da793623239b07full, 0x011dfa4dec633b49ull, 0x39c3be71de9c1ca2ull,
    0xf939925bb167eaafull, 0x547fe80ac498ad66ull, 0x5e80a16a404e6d86ull, 0x45900a31ee3a0fb4ull,
    0xd881184546689fc3ull, 0xad8bf8b8f9e4e4b7ull, 0x8c9571de72a62d00ull, 0xb44ed559e44f49c4ull,
    0x88432b18a2bba132ull, 0x87fba690592acd66ull, 0x5c4ef2529b353d8full, 0xff57be7d2e34c028ull,
    0x471ed48c9c2aa70aull, 0x3b791de17a9c9facull, 0xab9d90520775ca60ull, 0xeb695129b0eea997ull,
    0xe44f8e1f8cfe3fe2ull, 0xfedacfb39937f384ull, 0xfb3aeb2b938b2ae5ull, 0x1bb9037ac94b034bull,
    0x29ddb53ca9a661a1ull, 0xe4f8bc842418cc4aull, 0xfa8544e964464da3ull, 0x957590b9c8072cbeull,
    0x34c841cd236dd8b8ull, 0xfcfa4fae77fd8f5eull, 0xcad4825db817ae79ull, 0xe1e753e7d05631dfull,
    0xd5dc81899081c050ull, 0xb8484d53164c92f6ull, 0xffc138af617bcea4ull, 0xd692c58458037141ull,
    0xa7de17f4390670a2ull, 0x6c2e8ab3b506563cull, 0xd916485bebd0730eull, 0x044d8aef919da013ull,
    0x19063b5c02d3114cull, 0x243afe06814b9c26ull, 0x7460e49d8361d5dfull, 0xc7174df87cfb6f3cull,
    0xfc0d0b916c2ff33bull, 0xa4b010466f47a2efull, 0xfa1de8c8acccf80eull,
};
// clang-format on

// clang-format off
constexpr std::uint64_t internalModeFingerprints[HVXMorphFilter::numModes] = {
    0x11fcff9e64aa0ec3ull, 0x3ca53470f218e6ebull, 0xd27a433813163d9eull, 0xb0d5248ddb19fbc1ull,
    0x62904ad240f78e5aull, 0x72098b95ae132c3dull, 0x6bb13004adce96faull, 0x4a28eedef472f219ull,
    0x6a9c6edc16e865a4ull, 0xf0c321b83c1a4214ull, 0x4f54d582e0f3afbbull, 0xf40e75efe8d34a5bull,
    0xbb4c36329b7b307bull, 0xba9c18c95d3dd63aull, 0xb23f3b4344c37f00ull, 0x38702b596ebc5e04ull,
    0x3308b14bf0c6022dull, 0x80ecbd2ee09060c5ull, 0x41e390e17edee07cull, 0xb110e6694ee65c43ull,
    0x675f73cb0e5f9b81ull, 0xe9fefb9c7f8a0ccaull, 0x38e4208252c401a3ull, 0xae30674bbfee6ee1ull,
    0x71c30a9fcaff1febull, 0x23ce9c9ad763418bull, 0x64964ce43c013aaeull, 0xebca30bcdeee8de6ull,
    0x284a42ce9bb07bf5ull, 0x3224c90f31701f6aull,
};
// clang-format on

constexpr std::uint64_t combLoopFiltersFingerprint = 0xc7715a1bc9ecf071ull;

// Both lane widths the processor runs: the wide kernels and the baseline ones give the same numbers.
constexpr bool laneWidths[] = { true, false };
} // namespace

TEST (HVXEngineBitExact, AFingerprintSeesOneUnitInTheLastPlaceOfOneSample)
{
    std::vector<float> samples (4096);
    varnel::test::fillNoise (samples.data(), (int) samples.size(), 3, 0.5f);

    Fingerprint original;
    original.add (samples.data(), (int) samples.size());

    for (const size_t index : { (size_t) 0, (size_t) 2047, samples.size() - 1 })
    {
        auto changed = samples;
        changed[index] = std::nextafter (changed[index], 1.0f);
        Fingerprint other;
        other.add (changed.data(), (int) changed.size());
        EXPECT_NE (other.get(), original.get()) << "sample " << index;
    }
}

TEST (HVXEngineBitExact, EveryFilterTypeUnderAutomationRendersAsBefore)
{
    for (const bool wide : laneWidths)
    {
        varnel::test::ScopedLaneWidth width (wide);

        for (int32_t mode = 0; mode < HVXFilterModes::numModes; ++mode)
        {
            const auto fingerprint = fingerprintOfType (mode);
            EXPECT_EQ (hex (fingerprint), hex (typeFingerprints[mode]))
                << "type " << mode << " (" << HVXFilterModes::getName (HVXFilterMode (mode)) << "), " << (wide ? "wide" : "baseline") << " lanes";
        }
    }
}

TEST (HVXEngineBitExact, EveryMorphModeUnderAutomationRendersAsBefore)
{
    for (const bool wide : laneWidths)
    {
        varnel::test::ScopedLaneWidth width (wide);

        for (int mode = 0; mode < HVXMorphFilter::numModes; ++mode)
            EXPECT_EQ (hex (fingerprintOfInternalMode (mode)), hex (internalModeFingerprints[mode]))
                << "internal mode " << mode << ", " << (wide ? "wide" : "baseline") << " lanes";
    }
}

TEST (HVXEngineBitExact, CombLoopFiltersWithoutPreFilterRenderAsBefore)
{
    for (const bool wide : laneWidths)
    {
        varnel::test::ScopedLaneWidth width (wide);
        EXPECT_EQ (hex (fingerprintOfCombLoopFilters()), hex (combLoopFiltersFingerprint)) << (wide ? "wide" : "baseline") << " lanes";
    }
}
