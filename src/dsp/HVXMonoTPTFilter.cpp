#include "dsp/HVXMonoTPTFilter.h"

#include "dsp/HVXFilterConstants.h"
#include "dsp/HVXLanes.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace
{
constexpr float preparedQ = HVXFilterConstants::butterworthQ;

// The cutoff's limits in design: 5 Hz at the bottom, just under half the sample rate at the top,
// where the tangent the design approximates runs off to infinity.
constexpr float lowestCutoff = 5.0f;
constexpr float highestCutoffShareOfRate = 0.4999f;

// The set of computeCoefficients for several frames side by side, in its order of operations.
template <int N>
forcedinline void designLanes (HVXMonoTPTFilter::DesignRun& run, int start, int numFrames, float sampleRate,
                               HVXLanes<float, N> c, HVXLanes<float, N> q) noexcept
{
    using Floats = HVXLanes<float, N>;
    const Floats lowest (lowestCutoff), highest (highestCutoffShareOfRate * sampleRate);

    // Below 5 Hz (or NaN) 5 Hz; above 0.4999 of the rate that limit.
    const auto fc = ifGreaterOrEqual (c, lowest, ifGreater (c, highest, highest, c), lowest);

    const auto w = Floats (2.0f) * fc / Floats (sampleRate);
    const auto u = Floats (1.0f) - w * w;
    const auto g = w * (Floats (1.2736578f) / u + (Floats (-0.0187108f) * u + Floats (0.31583527f)));
    const auto k = Floats (1.0f) / q;
    const auto gg = (g * g).template convertTo<double>();
    const auto kg = (k * g).template convertTo<double>();
    const auto h = (HVXLanes<double, N> (1.0) / (gg + (kg + HVXLanes<double, N> (1.0)))).template convertTo<float>();

    if (numFrames >= N)
    {
        g.store (run.g + start);
        k.store (run.k + start);
        h.store (run.h + start);
    }
    else
    {
        for (int i = 0; i < numFrames; ++i)
        {
            run.g[start + i] = g[i];
            run.k[start + i] = k[i];
            run.h[start + i] = h[i];
        }
    }
}

template <int N>
forcedinline void designRunWith (HVXMonoTPTFilter::DesignRun& run, float sampleRate) noexcept
{
    using Floats = HVXLanes<float, N>;
    const int numFrames = run.numDesigned;
    int start = 0;

    for (; start + N <= numFrames; start += N)
        designLanes<N> (run, start, N, sampleRate, Floats::load (run.cutoffs + start), Floats::load (run.qs + start));

    if (start < numFrames)
    {
        // The last frames, with the lanes beyond them repeating the last frame.
        float c[N], q[N];

        for (int i = 0; i < N; ++i)
        {
            const auto frame = std::min (start + i, numFrames - 1);
            c[i] = run.cutoffs[frame];
            q[i] = run.qs[frame];
        }

        designLanes<N> (run, start, numFrames - start, sampleRate, Floats::load (c), Floats::load (q));
    }
}

void designRunBaseline (HVXMonoTPTFilter::DesignRun& run, float sampleRate) noexcept
{
    designRunWith<4> (run, sampleRate);
}

#if HVX_LANES_HAVE_WIDE_TARGET
HVX_LANES_WIDE_TARGET
void designRunWide (HVXMonoTPTFilter::DesignRun& run, float sampleRate) noexcept
{
    designRunWith<8> (run, sampleRate);
}
#endif
} // namespace

HVXMonoTPTFilter::HVXMonoTPTFilter() noexcept
{
    values[cutoff].multiplicative = true;

    // A stage processed before its first set-up behaves as an all-pass at 1000 Hz.
    computeCoefficients (preparedCutoff, preparedQ);
    publish();
}

void HVXMonoTPTFilter::prepare (float newSampleRate, float newBlockSize)
{
    HVXDSPBase<2>::prepare (newSampleRate, newBlockSize);

    values[cutoff].setImmediately (preparedCutoff);
    values[q].setImmediately (preparedQ);
    state1 = 0.0f;
    state2 = 0.0f;
    needsUpdate = true;
    publish();
}

void HVXMonoTPTFilter::setParameters (OutputType type, float cutoffHz, float newQ) noexcept
{
    outputType = type;

    // The output type is latched into the coefficient set at a recomputation, so a new type asks
    // for one even when cutoff and Q stay where they are.
    if (outputType != coefficients.outputType)
        needsUpdate = true;

    // Written so that NaN ends at the lower limit too.
    if (! (cutoffHz >= 1.0f))
        cutoffHz = 1.0f;
    else if (cutoffHz > halfSampleRate)
        cutoffHz = halfSampleRate;

    bool changed = setSmoothedValue (cutoff, cutoffHz);
    changed = setSmoothedValue (q, newQ) || changed;

    // A value taken at once (smoothing disabled) needs a recomputation as much as a ramp does.
    if (changed || isAnyValueSmoothing())
        needsUpdate = true;
}

void HVXMonoTPTFilter::reset() noexcept
{
    state1 = 0.0f;
    state2 = 0.0f;
    needsUpdate = true;
}

void HVXMonoTPTFilter::updateCoefficients() noexcept
{
    const auto c = values[cutoff].getNextValue();
    const auto qValue = values[q].getNextValue();

    computeCoefficients (c, qValue);

    needsUpdate = isAnyValueSmoothing();
    displayChanged.store (true, std::memory_order_relaxed);

    // Publishing is a dozen stores: while a ramp runs, every publishInterval samples is plenty
    // for a display that redraws at frame rate. The final coefficients are always published.
    if (! needsUpdate || --updatesUntilPublish <= 0)
    {
        publish();
        updatesUntilPublish = publishInterval;
    }
}

void HVXMonoTPTFilter::computeCoefficients (float c, float qValue) noexcept
{
    coefficients.outputType = outputType;

    auto fc = c;

    if (! (c >= lowestCutoff))
        fc = lowestCutoff;
    else if (c > highestCutoffShareOfRate * sampleRate)
        fc = highestCutoffShareOfRate * sampleRate;

    // A rational approximation of tan (pi fc / sampleRate).
    const auto w = 2.0f * fc / sampleRate;
    const auto u = 1.0f - w * w;
    const auto g = w * (1.2736578f / u + (-0.0187108f * u + 0.31583527f));
    const auto k = 1.0f / qValue;

    coefficients.g = g;
    coefficients.k = k;
    coefficients.h = (float) (1.0 / ((double) (g * g) + ((double) (k * g) + 1.0)));

    designedCutoff = c;
    designedQ = qValue;
}

void HVXMonoTPTFilter::getComplexResponses (HVXTPTResponses& responses, float frequency, float rate) const noexcept
{
    getComplexResponses (responses, bilinearQuotient (frequency, rate));
}

std::complex<float> HVXMonoTPTFilter::bilinearQuotient (float frequency, float rate) noexcept
{
    const auto z = std::polar (1.0f, HVXFilterConstants::twoPi * frequency / rate);
    return (z + 1.0f) / (z - 1.0f);
}

void HVXMonoTPTFilter::copyFrom (const HVXMonoTPTFilter& source) noexcept
{
    if (&source == this)
        return;

    float sourceRate = HVXFilterConstants::defaultSampleRate, sourceBlockSize = 0.0f, sourceCutoff = preparedCutoff, sourceQ = preparedQ;
    Coefficients sourceCoefficients;

    source.published.lock.read ([&] {
        const auto& p = source.published;
        sourceRate = p.sampleRate.load (std::memory_order_relaxed);
        sourceBlockSize = p.blockSize.load (std::memory_order_relaxed);
        sourceCoefficients.g = p.g.load (std::memory_order_relaxed);
        sourceCoefficients.h = p.h.load (std::memory_order_relaxed);
        sourceCoefficients.k = p.k.load (std::memory_order_relaxed);
        sourceCoefficients.outputType = p.outputType.load (std::memory_order_relaxed);
        sourceCutoff = p.cutoff.load (std::memory_order_relaxed);
        sourceQ = p.q.load (std::memory_order_relaxed);
    });

    HVXDSPBase<2>::prepare (sourceRate, sourceBlockSize);

    values[cutoff].setImmediately (sourceCutoff);
    values[q].setImmediately (sourceQ);
    coefficients = sourceCoefficients;
    outputType = sourceCoefficients.outputType;
    designedCutoff = sourceCutoff;
    designedQ = sourceQ;
    state1 = 0.0f;
    state2 = 0.0f;
    needsUpdate = false;
    publish();
}

void HVXMonoTPTFilter::publish() noexcept
{
    published.lock.write ([this] {
        auto& p = published;
        p.sampleRate.store (sampleRate, std::memory_order_relaxed);
        p.blockSize.store (blockSize, std::memory_order_relaxed);
        p.g.store (coefficients.g, std::memory_order_relaxed);
        p.h.store (coefficients.h, std::memory_order_relaxed);
        p.k.store (coefficients.k, std::memory_order_relaxed);
        p.outputType.store (coefficients.outputType, std::memory_order_relaxed);
        p.cutoff.store (designedCutoff, std::memory_order_relaxed);
        p.q.store (designedQ, std::memory_order_relaxed);
    });

    // After the records, so a display that sees the flag finds them published.
    displayChanged.store (true, std::memory_order_release);
}

int HVXMonoTPTFilter::stepAhead (DesignRun& run, int numFrames) noexcept
{
    run.numDesigned = 0;

    if (numFrames <= 0 || ! needsUpdate)
        return 0;

    // The first frame recomputes; each recomputation asks for the next while a value still moves.
    const auto stepsLeft = std::max ({ 1, values[cutoff].getStepsLeft(), values[q].getStepsLeft() });
    run.numDesigned = std::min ({ numFrames, stepsLeft, DesignRun::maxLength });
    values[cutoff].fillNextValues (run.cutoffs, run.numDesigned);
    values[q].fillNextValues (run.qs, run.numDesigned);
    run.outputType = outputType;
    return run.numDesigned;
}

void HVXMonoTPTFilter::designStepped (DesignRun& run) noexcept
{
    const auto last = run.numDesigned - 1;

    if (last < 0)
        return;

#if HVX_LANES_HAVE_WIDE_TARGET
    if (hvxWideLanesAvailable())
        designRunWide (run, sampleRate);
    else
#endif
        designRunBaseline (run, sampleRate);

    coefficients = { run.g[last], run.h[last], run.k[last], run.outputType };
    designedCutoff = run.cutoffs[last];
    designedQ = run.qs[last];
    needsUpdate = isAnyValueSmoothing();
    displayChanged.store (true, std::memory_order_relaxed);
}

bool HVXMonoTPTFilter::takeRunOf (const HVXMonoTPTFilter& twin, const DesignRun& twinRun, const DesignRun& run) noexcept
{
    const auto numDesigned = run.numDesigned;
    const auto sameValues = [numDesigned] (const float* a, const float* b) {
        return std::memcmp (a, b, sizeof (float) * (size_t) numDesigned) == 0;
    };

    if (numDesigned <= 0
        || twinRun.numDesigned != numDesigned
        || twinRun.outputType != run.outputType
        || std::bit_cast<std::uint32_t> (sampleRate) != std::bit_cast<std::uint32_t> (twin.sampleRate)
        || ! sameValues (run.cutoffs, twinRun.cutoffs)
        || ! sameValues (run.qs, twinRun.qs))
        return false;

    coefficients = twin.coefficients;
    designedCutoff = twin.designedCutoff;
    designedQ = twin.designedQ;
    needsUpdate = isAnyValueSmoothing();
    displayChanged.store (true, std::memory_order_relaxed);
    return true;
}

void HVXMonoTPTFilter::finishRun (const DesignRun& run) noexcept
{
    if (run.numDesigned <= 0)
        return;

    updatesUntilPublish -= run.numDesigned;

    if (! needsUpdate || updatesUntilPublish <= 0)
    {
        publish();
        updatesUntilPublish = publishInterval;
    }
}
