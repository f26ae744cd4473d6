/*
 * Spreads changes of a value over a number of samples while other threads ask for new targets. A
 * setter packs the value and a sequence number into one atomic word, as a jump or as a ramp
 * target. On the owning thread, skip first takes the pending words and then advances the state. A
 * later request of the same kind overwrites an untaken one, so intermediate values may never be
 * seen.
 */
#include "params/HVXParameterRamp.h"

#include "foundation/HVXApproximatelyEqual.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
constexpr int sequenceShift = 32;
constexpr std::uint64_t valueMask = 0xffffffffu;
} // namespace

//==============================================================================
HVXParameterRamp::Request HVXParameterRamp::makeRequest (float value) noexcept
{
    auto sequence = nextSequence.fetch_add (1, relaxed);

    // 0 marks "no request"; after a wrap the next number serves.
    if (sequence == 0)
        sequence = nextSequence.fetch_add (1, relaxed);

    std::uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    return ((Request) sequence << sequenceShift) | bits;
}

float HVXParameterRamp::valueOf (Request request) noexcept
{
    const auto bits = (std::uint32_t) (request & valueMask);
    float value = 0.0f;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

std::uint32_t HVXParameterRamp::sequenceOf (Request request) noexcept
{
    return (std::uint32_t) (request >> sequenceShift);
}

// With 0xffffffff taken, sequence 2 lies at distance 3 and counts as newer, although it is the
// smaller number.
bool HVXParameterRamp::isNewerThanTaken (std::uint32_t sequence) const noexcept
{
    // Compared as a signed distance, so that the order survives the counter's wrap.
    return sequence != 0 && (std::int32_t) (sequence - takenSequence) > 0;
}

// Taking a request does not clear its word, so the later of the two words still holds the newest
// target, whether or not the owner has taken it.
float HVXParameterRamp::getNewestTarget() const noexcept
{
    const auto jump = jumpRequest.load (std::memory_order_acquire);
    const auto ramp = targetRequest.load (std::memory_order_acquire);

    if (jump == 0 && ramp == 0)
        return getTargetValue();

    if (jump == 0)
        return valueOf (ramp);

    if (ramp == 0)
        return valueOf (jump);

    return (std::int32_t) (sequenceOf (ramp) - sequenceOf (jump)) > 0 ? valueOf (ramp) : valueOf (jump);
}

//==============================================================================
void HVXParameterRamp::reset (double sampleRate, double rampLengthInSeconds) noexcept
{
    stepsToTarget.store ((int) std::floor (rampLengthInSeconds * sampleRate), relaxed);
    setCurrentAndTargetValue (getNewestTarget());
}

void HVXParameterRamp::setCurrentAndTargetValue (float value) noexcept
{
    jumpRequest.store (makeRequest (value), std::memory_order_release);
}

void HVXParameterRamp::setTargetValue (float value) noexcept
{
    targetRequest.store (makeRequest (value), std::memory_order_release);
}

//==============================================================================
void HVXParameterRamp::takeRequests() noexcept
{
    const auto jump = jumpRequest.load (std::memory_order_acquire);
    const auto ramp = targetRequest.load (std::memory_order_acquire);
    const auto jumpSequence = sequenceOf (jump);
    const auto rampSequence = sequenceOf (ramp);
    const auto newJump = isNewerThanTaken (jumpSequence);
    const auto newRamp = isNewerThanTaken (rampSequence);

    // The jump goes first so that a ramp requested after it starts from the jumped value.
    if (newJump)
        jumpTo (valueOf (jump));

    // A target asked for before the newest jump was overtaken by it.
    if (newRamp && (! newJump || (std::int32_t) (rampSequence - jumpSequence) > 0))
        rampTo (valueOf (ramp));

    // Remember the later of the new sequences; the words stay stored, and an older mark would
    // apply them again at the next skip.
    if (newJump && (! newRamp || (std::int32_t) (jumpSequence - rampSequence) > 0))
        takenSequence = jumpSequence;
    else if (newRamp)
        takenSequence = rampSequence;
}

void HVXParameterRamp::jumpTo (float value) noexcept
{
    current.store (value, relaxed);
    target.store (value, relaxed);
    countdown.store (0, relaxed);
}

void HVXParameterRamp::rampTo (float value) noexcept
{
    if (hvx::approximatelyEqual (value, getTargetValue()))
        return;

    const auto steps = getStepsToTarget();

    if (steps < 1)
    {
        jumpTo (value);
        return;
    }

    target.store (value, relaxed);
    countdown.store (steps, relaxed);
    // The slope starts from the value reached, so a new target in mid-ramp causes no leap: from
    // 0.2 to 0.6 in 4 steps, each step is 0.1.
    step.store ((value - getCurrentValue()) / (float) steps, relaxed);
}

float HVXParameterRamp::skip (int numSamples) noexcept
{
    takeRequests();

    const auto remaining = getCountdown();

    // Ending on the stored target sheds the rounding error of the added steps. An idle ramp has 0
    // remaining and comes this way too, even for 0 samples.
    if (numSamples >= remaining)
    {
        const auto reached = getTargetValue();
        current.store (reached, relaxed);
        countdown.store (0, relaxed);
        return reached;
    }

    // From 0.2 with a step of 0.1 and 4 remaining, 3 samples reach 0.5 and leave 1.
    const auto reached = getCurrentValue() + (float) numSamples * step.load (relaxed);
    current.store (reached, relaxed);
    countdown.store (remaining - numSamples, relaxed);
    return reached;
}
