#include "dsp/HVXMultiFilter.h"

namespace
{
// A gain at or below this many dB is silence; above it the linear gain is 10^(dB / 20).
constexpr float silentGainDb = -100.0f;
constexpr float decibelBase = 10.0f;
constexpr float decibelsToExponent = 0.05f;
} // namespace

template <int Cascade>
HVXMultiFilter<Cascade>::HVXMultiFilter() noexcept
{
    ramp (ValueIndex::cutoff).multiplicative = true;
}

template <int Cascade>
void HVXMultiFilter<Cascade>::prepare (float newSampleRate, float newBlockSize)
{
    HVXDSPBase<4>::prepare (newSampleRate, newBlockSize);

    this->resetStates();
    maxFrequency = newSampleRate * 0.5f * HVXStereoBiquadDesign::highestDesignShareOfNyquist;
    responseType = ResponseType::LowPass2;

    ramp (ValueIndex::cutoff).setImmediately (defaultCutoff);
    ramp (ValueIndex::q).setImmediately (defaultQ);
    ramp (ValueIndex::gain).setImmediately (1.0f);
    ramp (ValueIndex::spread).setImmediately (0.0f);

    updateDue = true;
    designMatchesValues = false;
    publish();
}

template <int Cascade>
float HVXMultiFilter<Cascade>::clampToSetRange (float frequency) const noexcept
{
    // Written so that NaN ends at the lower limit too.
    if (! (frequency >= 1.0f))
        return 1.0f;

    return frequency > halfSampleRate ? halfSampleRate : frequency;
}

template <int Cascade>
void HVXMultiFilter<Cascade>::setTypeAndFrequency (ResponseType type, float frequency) noexcept
{
    bool changed = setSmoothedValue ((std::size_t) ValueIndex::cutoff, clampToSetRange (frequency));
    changed = setSmoothedValue ((std::size_t) ValueIndex::q, defaultQ) || changed;
    changed = setSmoothedValue ((std::size_t) ValueIndex::gain, 1.0f) || changed;
    changed = setSmoothedValue ((std::size_t) ValueIndex::spread, 0.0f) || changed;

    applyUpdateRule (type, changed);
}

template <int Cascade>
void HVXMultiFilter<Cascade>::setParameters (ResponseType type, float frequency, float newQ, float newSpread,
                                             float gainDb, bool immediate) noexcept
{
    // The power runs only when the dB value changes (engines set their sections up every sub-block).
    if (std::bit_cast<std::uint32_t> (gainDb) != std::bit_cast<std::uint32_t> (lastGainDb))
    {
        lastGainDb = gainDb;
        lastLinearGain = gainDb > silentGainDb ? std::pow (decibelBase, gainDb * decibelsToExponent) : 0.0f;
    }

    const float targets[] = { clampToSetRange (frequency), newQ, lastLinearGain, newSpread };

    bool changed = false;

    if (! immediate && smoothingEnabled && type == responseType && targetsAre (targets))
    {
        // The same finite targets again: every setTargetValue would leave its ramp alone, so only
        // the update rule's part for running ramps applies.
        applyUpdateRule (type, false);
        return;
    }

    if (immediate || ! smoothingEnabled)
    {
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            // Exact comparison: any difference, or a NaN, asks for a new design.
            changed = changed || ! (values[i].getTargetValue() == targets[i]);
            values[i].setImmediately (targets[i]);
        }
    }
    else
    {
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            const auto previousTarget = values[i].getTargetValue();
            values[i].setTargetValue (targets[i]);
            changed = changed || ! (values[i].getTargetValue() == previousTarget);
        }
    }

    applyUpdateRule (type, changed);
}

template <int Cascade>
void HVXMultiFilter<Cascade>::applyUpdateRule (ResponseType type, bool anyTargetChanged) noexcept
{
    // A target that changed without a ramp (taken at once, or with a ramp length of 0) needs a
    // design as much as a running ramp does.
    if (anyTargetChanged)
        updateDue = true;

    if (type != responseType)
    {
        responseType = type;
        updateDue = true;
    }

    if (isAnyValueSmoothing())
        updateDue = true;

    // New targets or a new type: the records no longer follow from the values until the next design.
    if (updateDue)
        designMatchesValues = false;
}

template <int Cascade>
bool HVXMultiFilter<Cascade>::designedFrom (float c, float qValue, float g, float d,
                                            const HVXMultiFilter& follower) const noexcept
{
    // Compared as bits: equal numbers of different signs, or NaNs, may design differently.
    const auto same = [] (float a, float b) { return std::bit_cast<std::uint32_t> (a) == std::bit_cast<std::uint32_t> (b); };

    // Only the known types write every field of both records.
    return designMatchesValues
           && responseType == follower.responseType
           && HVXIIRFilter::isKnownType (responseType)
           && same (smoothedValue (ValueIndex::q).getCurrentValue(), qValue)
           && same (smoothedValue (ValueIndex::cutoff).getCurrentValue(), c)
           && same (smoothedValue (ValueIndex::gain).getCurrentValue(), g)
           && same (smoothedValue (ValueIndex::spread).getCurrentValue(), d)
           && same (sampleRate, follower.sampleRate)
           && same (maxFrequency, follower.maxFrequency);
}

template <int Cascade>
void HVXMultiFilter<Cascade>::designFromRamps() noexcept
{
    const auto c = ramp (ValueIndex::cutoff).getNextValue();
    const auto qValue = ramp (ValueIndex::q).getNextValue();
    const auto g = ramp (ValueIndex::gain).getNextValue();
    const auto d = ramp (ValueIndex::spread).getNextValue();

    design (c, qValue, g, d);
    finishDesign();
}

template <int Cascade>
void HVXMultiFilter<Cascade>::designFromRampsLike (const HVXMultiFilter& twin) noexcept
{
    const auto c = ramp (ValueIndex::cutoff).getNextValue();
    const auto qValue = ramp (ValueIndex::q).getNextValue();
    const auto g = ramp (ValueIndex::gain).getNextValue();
    const auto d = ramp (ValueIndex::spread).getNextValue();

    // A resting value's present value is its target, which getNextValue returned; a moving one's is
    // the step just taken. So a twin whose records match its values designed from these inputs.
    if (twin.designedFrom (c, qValue, g, d, *this))
    {
        leftRecord = twin.leftRecord;
        rightRecord = twin.rightRecord;
    }
    else
    {
        design (c, qValue, g, d);
    }

    finishDesign();
}

template <int Cascade>
forcedinline void HVXMultiFilter<Cascade>::finishDesign() noexcept
{
    designMatchesValues = true;

    this->clearStatesOfChangedOrder();

    coefficientsChanged.store (true, std::memory_order_relaxed);
    designUnpublished = true;
    updateDue = isAnyValueSmoothing();
}

template <int Cascade>
forcedinline void HVXMultiFilter<Cascade>::design (float c, float qValue, float g, float d) noexcept
{
    HVXStereoBiquadDesign::design (leftRecord, rightRecord, responseType, sampleRate, maxFrequency, c, qValue,
                                   g, d);
}

template <int Cascade>
void HVXMultiFilter<Cascade>::updateCoefficients() noexcept
{
    designFromRamps();
    publish();
}

template <int Cascade>
void HVXMultiFilter<Cascade>::processBlock (float* left, float* right, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    if (! hasProcessed)
    {
        hasProcessed = true;
        updateDue = true;
    }

    // While ramps run, every sample has a design of its own: they are designed ahead, a run of
    // frames side by side, and then filtered. Once the ramps end (updateDue can only fall within
    // a block) the rest of the block runs with fixed coefficients.
    int i = 0;

    if (updateDue)
    {
        DesignRun run;

        while (i < numSamples && updateDue)
        {
            const auto designed = designAhead (run, juce::jmin (numSamples - i, DesignRun::maxLength));
            this->processRunFrames (run, 0, left + i, right + i, 1, designed);
            i += designed;
        }
    }

    if (i < numSamples)
        this->processWithRecords (left + i, right + i, numSamples - i);

    publish();
}

template <int Cascade>
int HVXMultiFilter<Cascade>::stepValuesForRun (DesignRun& run, int numFrames) noexcept
{
    // The first frame designs; each design then asks for the next while any value still moves.
    int stepsLeft = 1;

    for (const auto& value : values)
        stepsLeft = juce::jmax (stepsLeft, value.getStepsLeft());

    const auto numDesigned = juce::jmin (numFrames, stepsLeft, DesignRun::maxLength);
    ramp (ValueIndex::cutoff).fillNextValues (run.cutoffs, numDesigned);
    ramp (ValueIndex::q).fillNextValues (run.qs, numDesigned);
    ramp (ValueIndex::gain).fillNextValues (run.gains, numDesigned);
    ramp (ValueIndex::spread).fillNextValues (run.spreads, numDesigned);
    return numDesigned;
}

template <int Cascade>
int HVXMultiFilter<Cascade>::stepAhead (DesignRun& run, int numFrames) noexcept
{
    run.numDesigned = 0;

    if (numFrames <= 0 || ! (updateDue || ! hasProcessed))
        return 0;

    hasProcessed = true;
    run.numDesigned = stepValuesForRun (run, numFrames);
    return run.numDesigned;
}

template <int Cascade>
void HVXMultiFilter<Cascade>::designStepped (DesignRun& run) noexcept
{
    if (run.numDesigned <= 0)
        return;

    HVXStereoBiquadDesign::designRun (run, responseType, sampleRate, maxFrequency, leftRecord, rightRecord);
    finishDesign();
}

template <int Cascade>
bool HVXMultiFilter<Cascade>::takeRunOf (const HVXMultiFilter& twin, const DesignRun& twinRun,
                                         const DesignRun& run) noexcept
{
    const auto numDesigned = run.numDesigned;

    // Compared as bits: equal numbers of different signs, or NaNs, may design differently.
    const auto sameValues = [numDesigned] (const float* a, const float* b) {
        return std::memcmp (a, b, sizeof (float) * (size_t) numDesigned) == 0;
    };

    const auto same = [] (float a, float b) { return std::bit_cast<std::uint32_t> (a) == std::bit_cast<std::uint32_t> (b); };

    if (numDesigned <= 0
        || twinRun.numDesigned != numDesigned
        || responseType != twin.responseType
        || ! HVXIIRFilter::isKnownType (responseType)
        || ! same (sampleRate, twin.sampleRate)
        || ! same (maxFrequency, twin.maxFrequency)
        || ! sameValues (run.cutoffs, twinRun.cutoffs)
        || ! sameValues (run.qs, twinRun.qs)
        || ! sameValues (run.gains, twinRun.gains)
        || ! sameValues (run.spreads, twinRun.spreads))
        return false;

    leftRecord = twin.leftRecord;
    rightRecord = twin.rightRecord;
    finishDesign();
    return true;
}

template <int Cascade>
void HVXMultiFilter<Cascade>::getComplexResponse (float frequency, std::complex<float>& left,
                                                  std::complex<float>& right) const noexcept
{
    const auto w = -HVXFilterConstants::twoPiDouble * (double) frequency / (double) sampleRate;
    const std::complex<double> u (std::cos (w), std::sin (w));
    const auto u2 = u * u;

    const auto evaluate = [&u, &u2] (const Coefficients& c) {
        auto h = HVXIIRFilter::responseAt (c, u, u2);

        if constexpr (Cascade == 1)
            h *= h;

        return std::complex<float> ((float) h.real(), (float) h.imag());
    };

    left = evaluate (runningStages[0].coefficients);
    right = evaluate (runningStages[1].coefficients);
}

template <int Cascade>
void HVXMultiFilter<Cascade>::copyFrom (const HVXMultiFilter& source) noexcept
{
    if (&source == this)
        return;

    HVXPublishedSection::Contents contents;

    if (! source.published.read (contents))
    {
        // A mix of two designs can be an unstable filter whose curve is nonsense: keep the last
        // consistent snapshot and have the display take this one again on its next look.
        source.coefficientsChanged.store (true, std::memory_order_release);
        return;
    }

    leftRecord = contents.left;
    rightRecord = contents.right;

    HVXDSPBase<4>::prepare (contents.sampleRate, contents.blockSize);

    for (size_t i = 0; i < 4; ++i)
    {
        runningStages[i].s1 = contents.s1[i];
        runningStages[i].s2 = contents.s2[i];
        runningStages[i].order = contents.orders[i];
    }

    updateDue = true;
    designMatchesValues = false;
    publish();
}

template <int Cascade>
void HVXMultiFilter<Cascade>::setCoefficients (const Coefficients& left, const Coefficients& right) noexcept
{
    leftRecord = left;
    rightRecord = right;
    designMatchesValues = false;
}

template <int Cascade>
void HVXMultiFilter<Cascade>::publish() noexcept
{
    published.write (sampleRate, blockSize, leftRecord, rightRecord, runningStages);

    if (designUnpublished)
    {
        designUnpublished = false;
        coefficientsChanged.store (true, std::memory_order_release);
    }
}

// The two forms of the section, compiled once here.
template class HVXMultiFilter<0>;
template class HVXMultiFilter<1>;
