#pragma once

#include "dsp/HVXDSPBase.h"
#include "dsp/HVXFilterConstants.h"
#include "dsp/HVXSeqLock.h"
#include "dsp/HVXTPTResponses.h"

#include <atomic>
#include <complex>

// One mono second-order state-variable stage in topology-preserving (trapezoidal-integrator)
// form, with a smoothed cutoff and Q and five outputs. The phaser runs chains of these as all-pass
// stages; the response display evaluates a stage from its coefficients of the moment.
//
// Everything runs in single precision. The coefficients are recomputed only while a ramp runs or
// after a change, never in the steady state.
class HVXMonoTPTFilter : public HVXDSPBase<2>
{
public:
    enum class OutputType : int
    {
        LowPass = 0,
        BandPass = 1,
        HighPass = 2,
        Notch = 3,
        AllPass = 8
        // Any other value outputs silence while the states keep running.
    };

    using enum OutputType;

    enum ValueIndex
    {
        cutoff = 0,
        q = 1
    };

    struct Coefficients
    {
        float g = 0.0f; // integrator gain, the prewarped tangent of the cutoff
        float h = 0.0f; // 1 / (g^2 + k g + 1)
        float k = 0.0f; // damping, 1 / Q
        OutputType outputType = AllPass;
    };

    HVXMonoTPTFilter() noexcept;
    ~HVXMonoTPTFilter() override = default;

    // activeCoefficients points into the object itself: display copies are made with copyFrom.
    HVXMonoTPTFilter (const HVXMonoTPTFilter&) = delete;
    HVXMonoTPTFilter& operator= (const HVXMonoTPTFilter&) = delete;

    // The base's part, then 1000 Hz and Q 0.70710677 with no ramp, clean states and a
    // recomputation before the next sample. The output type and displayChanged are kept.
    void prepare (float newSampleRate, float newBlockSize) override;

    // The owner's per-block set-up: the output type, the cutoff (clamped to 1 Hz .. half the
    // sample rate) and Q, by the setter convention of the base.
    void setParameters (OutputType type, float cutoffHz, float newQ) noexcept;

    // Clears both states and recomputes the coefficients before the next sample.
    void reset() noexcept;

    float processSample (float x) noexcept
    {
        if (needsUpdate)
            updateCoefficients();

        const auto& c = *activeCoefficients;
        return process (x, c.g, c.k, c.h, c.outputType);
    }

    // The coefficients of a run of frames that a stage designs ahead (designAhead) and then runs
    // frame by frame (processRunFrame): what an engine that runs many stages uses to design each
    // stage's ramping frames side by side.
    struct DesignRun
    {
        static constexpr int maxLength = 32;

        alignas (32) float g[maxLength];
        alignas (32) float h[maxLength];
        alignas (32) float k[maxLength];
        int numDesigned = 0; // frames 0 .. numDesigned - 1 take these; the rest the set in force
        OutputType outputType = AllPass;

        // The stepped values each frame was designed from, for a stage that may take the run.
        float cutoffs[maxLength], qs[maxLength];
    };

    // Steps the ramps for the frames of a run of `numFrames` (at most DesignRun::maxLength) that
    // processSample would recompute, into the run's inputs, and answers their number (0 when
    // nothing needs recomputing). Then either takeRunOf or designStepped finishes the run; together
    // they leave the stage as those processSample calls would.
    int stepAhead (DesignRun& run, int numFrames) noexcept;
    void designStepped (DesignRun& run) noexcept;

    // Whether `twinRun`, designed by `twin`, holds the sets `run` asks for: the same frames from bit
    // for bit the same stepped values, output type and rate. If so, this stage takes the twin's set.
    bool takeRunOf (const HVXMonoTPTFilter& twin, const DesignRun& twinRun, const DesignRun& run) noexcept;

    // Frame `frame` of a run: processSample with the run's set for it while the run has one.
    float processRunFrame (const DesignRun& run, int frame, float x) noexcept
    {
        if (frame < run.numDesigned)
            return process (x, run.g[frame], run.k[frame], run.h[frame], run.outputType);

        const auto& c = *activeCoefficients;
        return process (x, c.g, c.k, c.h, c.outputType);
    }

    // Publishes the display snapshot after a run that recomputed frames.
    void finishRun (const DesignRun& run) noexcept;

    // The five responses at `frequency` for a stage running at `rate`, in single precision from g
    // and k of the coefficient set in force. Not finite at 0 Hz.
    void getComplexResponses (HVXTPTResponses& responses, float frequency, float rate) const noexcept;

    // The same from the part of the response that only the frequency and the rate decide, the
    // bilinear transform's (z + 1) / (z - 1) with z = e^(j 2 pi frequency / rate): a chain of
    // stages at one rate works it out once per frequency (bilinearQuotient) instead of once per
    // stage. Inline, so that a chain's evaluation keeps its stages' arithmetic side by side.
    void getComplexResponses (HVXTPTResponses& responses, std::complex<float> quotient) const noexcept
    {
        using Complex = std::complex<float>;

        const auto g = coefficients.g;
        const auto k = coefficients.k;

        // e is 1/s of the bilinear transform, normalised to the cutoff.
        const auto e = g * quotient;
        const auto d = e * e + k * e + 1.0f;

        responses.bandPass = e / d;
        responses.lowPass = responses.bandPass * e;
        responses.notch = Complex (1.0f) - k * responses.bandPass;
        responses.highPass = responses.notch - responses.lowPass;
        responses.allPass = Complex (1.0f) - 2.0f * k * responses.bandPass;
    }

    static std::complex<float> bilinearQuotient (float frequency, float rate) noexcept;

    // Turns this stage into a copy of `source` for the response display: rate and block size, the
    // coefficient set and output type in force, and the cutoff and Q it was computed from (as
    // values with no ramp). States start clean. Safe to call on the message thread while the audio
    // thread runs `source`; while a ramp runs there, the set copied may be up to 32 samples old.
    void copyFrom (const HVXMonoTPTFilter& source) noexcept;

    Coefficients coefficients;
    Coefficients* activeCoefficients = &coefficients;
    float state1 = 0.0f;
    float state2 = 0.0f;
    OutputType outputType = AllPass;
    bool needsUpdate = true;

    // Set at every recomputation; the response display reads and clears it.
    std::atomic<bool> displayChanged { true };

private:
    // The cutoff a prepared filter starts from.
    static constexpr float preparedCutoff = 1000.0f;

    // The cutoff and Q the coefficient set was computed from.
    float designedCutoff = preparedCutoff;
    float designedQ = HVXFilterConstants::butterworthQ;

    static constexpr int publishInterval = 32;
    int updatesUntilPublish = 0;

    struct Published
    {
        HVXSeqLock lock;
        std::atomic<float> sampleRate { HVXFilterConstants::defaultSampleRate }, blockSize { 0.0f };
        std::atomic<float> g { 0.0f }, h { 0.0f }, k { 0.0f };
        std::atomic<OutputType> outputType { AllPass };
        std::atomic<float> cutoff { preparedCutoff }, q { HVXFilterConstants::butterworthQ };
    };

    Published published;

    void updateCoefficients() noexcept;
    void computeCoefficients (float c, float qValue) noexcept;
    void publish() noexcept;

    float process (float x, float g, float k, float h, OutputType type) noexcept
    {
        const auto hp = (x - (g + k) * state1 - state2) * h;
        const auto v = g * hp;
        const auto bp = state1 + v;
        const auto lp = g * bp + state2;
        state1 = v + bp;
        state2 = g * bp + lp;

        switch (type)
        {
            case LowPass: return lp;
            case BandPass: return bp;
            case HighPass: return hp;
            case Notch: return x - k * bp;
            case AllPass: return x - 2.0f * k * bp;
            default: return 0.0f;
        }
    }
};
