#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The fuzz suite: one target per reader of data from outside the process. A target's run takes
// any bytes as that reader's input, must return in bounded time without crashing, and checks what
// must hold afterwards (the audio stays finite, a good input after the bad one restores exactly,
// nothing the user had changed on a refusal).
//
// The same targets run two ways:
//   - in the ordinary test suite (label "fuzz"), over their committed seed corpus in
//     tests/fuzz/corpus/<Target>/ and a fixed number of deterministic mutations of it;
//   - as coverage-guided fuzzers built with clang's libFuzzer, one executable per target, which
//     scripts/fuzz builds and runs for a given time.
namespace varnel::fuzz
{
class FuzzTarget
{
public:
    virtual ~FuzzTarget() = default;

    // One input. Called many times on one object, always on the message thread.
    virtual void run (const std::uint8_t* data, std::size_t size) = 0;
};

struct FuzzTargetEntry
{
    std::string name;
    std::function<std::unique_ptr<FuzzTarget>()> make;
};

// Every target linked into the executable, in the order they registered.
std::vector<FuzzTargetEntry>& getFuzzTargets();
bool registerFuzzTarget (const std::string& name, std::function<std::unique_ptr<FuzzTarget>()> make);

// Reports a property that failed on the present input. Under libFuzzer it prints `what` and aborts
// (the input is then kept as a finding); in the test suite it records a test failure.
void check (bool condition, const char* what);

// Where failures go; the test suite installs its own.
using FailureHandler = void (*) (const char* what);
void setFailureHandler (FailureHandler handler);
} // namespace varnel::fuzz

// Registers `TargetClass` (default-constructible, derived from FuzzTarget) under `Name`.
#define VARNEL_FUZZ_TARGET(Name, TargetClass)         \
 static const bool varnelFuzzTargetRegistered##Name = \
     varnel::fuzz::registerFuzzTarget (#Name, [] { return std::make_unique<TargetClass>(); })
