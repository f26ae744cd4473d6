#include "dsp/HVXMonoTPTFilter.h"

namespace
{
constexpr float preparedCutoff = 1000.0f;
constexpr float preparedQ = 0.70710677f;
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
    outputType = (int) type;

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

    if (! (c >= 5.0f))
        fc = 5.0f;
    else if (c > 0.4999f * sampleRate)
        fc = 0.4999f * sampleRate;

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
    using Complex = std::complex<float>;

    const auto theta = 6.2831855f * frequency / rate;
    const auto z = std::polar (1.0f, theta);
    const auto g = coefficients.g;
    const auto k = coefficients.k;

    // e is 1/s of the bilinear transform, normalised to the cutoff.
    const auto e = g * (z + 1.0f) / (z - 1.0f);
    const auto d = e * e + k * e + 1.0f;

    responses.bandPass = e / d;
    responses.lowPass = responses.bandPass * e;
    responses.notch = Complex (1.0f) - k * responses.bandPass;
    responses.highPass = responses.notch - responses.lowPass;
    responses.allPass = Complex (1.0f) - 2.0f * k * responses.bandPass;
}

void HVXMonoTPTFilter::copyFrom (const HVXMonoTPTFilter& source) noexcept
{
    if (&source == this)
        return;

    float sourceRate = 44100.0f, sourceBlockSize = 0.0f, sourceCutoff = preparedCutoff, sourceQ = preparedQ;
    Coefficients sourceCoefficients;

    source.published.lock.read ([&]
    {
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
    published.lock.write ([this]
    {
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
