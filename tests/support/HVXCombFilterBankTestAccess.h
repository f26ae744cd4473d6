#pragma once

#include "dsp/HVXCombFilterBank.h"

// The tests' and benchmarks' way past the comb bank's set-ups: its fields and engines, to build a
// set-up by hand (a routing no type uses, a comb at a chosen feedback) or to look at one.
struct HVXCombFilterBankTestAccess
{
    using Bank = HVXCombFilterBank;

    static std::atomic<Bank::Routing>& routing (Bank& bank) noexcept { return bank.routing; }
    static HVXSimpleCombFilter& combA (Bank& bank) noexcept { return bank.combA; }
    static HVXSimpleCombFilter& combB (Bank& bank) noexcept { return bank.combB; }
    static std::array<Bank::Section, Bank::numSections>& sections (Bank& bank) noexcept { return bank.sections; }
    static std::atomic<bool>& dcBlockEnabled (Bank& bank) noexcept { return bank.dcBlockEnabled; }
    static std::atomic<float>& feedback (Bank& bank) noexcept { return bank.feedback; }
    static std::atomic<float>& outputGain (Bank& bank) noexcept { return bank.outputGain; }
    static std::atomic<float>& frequencyLeft (Bank& bank) noexcept { return bank.frequencyLeft; }
    static std::atomic<float>& frequencyRight (Bank& bank) noexcept { return bank.frequencyRight; }
    static std::atomic<int32_t>& combType (Bank& bank) noexcept { return bank.combType; }
};
