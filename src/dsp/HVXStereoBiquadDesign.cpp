#include "dsp/HVXStereoBiquadDesign.h"

#include "dsp/HVXLanes.h"

void HVXStereoBiquadDesign::designRun (Run& run, ResponseType type, float sampleRate, float maxFrequency,
                                       Coefficients& left, Coefficients& right) noexcept
{
    const auto numDesigned = run.numDesigned;

    if (numDesigned <= 0)
        return;

    using FloatLanes = HVXLanes<float, 4>;
    constexpr int width = FloatLanes::size;
    static_assert (Run::maxLength % width == 0, "a run is a whole number of lane groups");

    // The lanes beyond the run repeat its last frame, so that they hold ordinary numbers.
    const int padded = (numDesigned + width - 1) / width * width;

    for (int i = numDesigned; i < padded; ++i)
    {
        run.cutoffs[i] = run.cutoffs[numDesigned - 1];
        run.qs[i] = run.qs[numDesigned - 1];
        run.gains[i] = run.gains[numDesigned - 1];
        run.spreads[i] = run.spreads[numDesigned - 1];
    }

    alignas (32) double leftFrequency[Run::maxLength], rightFrequency[Run::maxLength];
    alignas (32) double designQs[Run::maxLength], designGains[Run::maxLength];
    alignas (16) float lefts[Run::maxLength], rights[Run::maxLength];

    const FloatLanes zero (0.0f), half (0.5f), two (2.0f), lowest (lowestDesignFrequency), highest (maxFrequency);

    for (int i = 0; i < padded; i += width)
    {
        // The spread law and the clamps of design(), in single precision, four frames side by side
        // with the same operations in the same order.
        const auto c = FloatLanes::load (run.cutoffs + i);
        const auto d = FloatLanes::load (run.spreads + i);
        const auto upLeft = c - half * c * d, upRight = c + two * c * d;
        const auto downLeft = c - two * c * d, downRight = c + half * c * d;

        // d > 0 spreads up, d < 0 down, anything else (0, NaN) leaves both at the cutoff.
        auto l = ifGreater (d, zero, upLeft, ifGreater (zero, d, downLeft, c));
        auto r = ifGreater (d, zero, upRight, ifGreater (zero, d, downRight, c));

        // Written so that NaN ends at the lower limit, as clampToDesignRange does.
        l = ifGreaterOrEqual (l, lowest, l, lowest);
        r = ifGreaterOrEqual (r, lowest, r, lowest);
        l = ifGreater (l, highest, highest, l);
        r = ifGreater (r, highest, highest, r);

        l.store (lefts + i);
        r.store (rights + i);
        l.template convertTo<double>().store (leftFrequency + i);
        r.template convertTo<double>().store (rightFrequency + i);
        FloatLanes::load (run.qs + i).template convertTo<double>().store (designQs + i);
        FloatLanes::load (run.gains + i).template convertTo<double>().store (designGains + i);
    }

    bool sameFrequencies[Run::maxLength];
    bool allSame = true;

    for (int i = 0; i < numDesigned; ++i)
    {
        sameFrequencies[i] = rights[i] == lefts[i];
        allSame = allSame && sameFrequencies[i];
    }

    run.rightIsLeft = allSame;

    // Where both channels sit at one frequency the plain design copies the left record to the right;
    // designing the right channel for the same inputs gives the same numbers.
    if (HVXIIRFilter::designRun (run.left, type, (double) sampleRate, leftFrequency, designQs, designGains, numDesigned))
    {
        if (! allSame)
            HVXIIRFilter::designRun (run.right, type, (double) sampleRate, rightFrequency, designQs, designGains, numDesigned);

        left = run.left.frame (numDesigned - 1);
        right = (allSame ? run.left : run.right).frame (numDesigned - 1);
    }
    else
    {
        run.rightIsLeft = false;

        for (int i = 0; i < numDesigned; ++i)
        {
            if (sameFrequencies[i])
                right = left;

            storeFrame (run.left, i, left);
            storeFrame (run.right, i, right);
        }

        run.left.order = left.order;
        run.right.order = right.order;
    }
}

void HVXStereoBiquadDesign::storeFrame (HVXIIRFilter::CoefficientRun& run, int frame, const Coefficients& record) noexcept
{
    run.a1[frame] = record.a1;
    run.a2[frame] = record.a2;
    run.b1[frame] = record.b1;
    run.b2[frame] = record.b2;
    run.b0[frame] = record.b0;
}
