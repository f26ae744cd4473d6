#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>
#include <vector>

// The reference floors the engine benchmarks are measured against, in the same run: the same kind
// of filtering written the plainest way one would write it by hand. Scalar code, no lanes, no
// caching, coefficients designed in single precision from the Audio EQ Cookbook with the maths
// library's sine, cosine and tangent, biquad states in double precision as the engine keeps them.
// A floor is what the filtering itself costs on one core; an engine's ratio to its floor is what
// its own structure adds.
namespace varnel::bench::floors
{
constexpr float twoPi = 6.2831855f;
constexpr float pi = 3.1415927f;
constexpr float butterworthQ = 0.70710677f;

// A cutoff that glides to each new target by a constant factor per sample.
struct Glide
{
    float value = 1000.0f;
    float factor = 1.0f;
    int remaining = 0;

    void setTarget (float target, int length)
    {
        factor = std::exp ((std::log (target) - std::log (value)) / (float) length);
        remaining = length;
    }

    float next()
    {
        if (remaining > 0)
        {
            --remaining;
            value *= factor;
        }

        return value;
    }
};

// One stereo biquad in transposed direct form II; both channels share the coefficients.
struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double l1 = 0.0, l2 = 0.0, r1 = 0.0, r2 = 0.0;

    void process (float& left, float& right)
    {
        const double xl = left, xr = right;
        const double yl = b0 * xl + l1;
        l1 = b1 * xl + l2 - a1 * yl;
        l2 = b2 * xl - a2 * yl;
        const double yr = b0 * xr + r1;
        r1 = b1 * xr + r2 - a1 * yr;
        r2 = b2 * xr - a2 * yr;
        left = (float) yl;
        right = (float) yr;
    }

    void set (float nb0, float nb1, float nb2, float a0, float na1, float na2)
    {
        b0 = nb0 / a0;
        b1 = nb1 / a0;
        b2 = nb2 / a0;
        a1 = na1 / a0;
        a2 = na2 / a0;
    }

    void designLowPass (float frequency, float q, float sampleRate)
    {
        const float w0 = twoPi * frequency / sampleRate;
        const float cosW = std::cos (w0), sinW = std::sin (w0);
        const float alpha = sinW / (2.0f * q);
        set ((1.0f - cosW) * 0.5f, 1.0f - cosW, (1.0f - cosW) * 0.5f, 1.0f + alpha, -2.0f * cosW, 1.0f - alpha);
    }

    void designHighPass (float frequency, float q, float sampleRate)
    {
        const float w0 = twoPi * frequency / sampleRate;
        const float cosW = std::cos (w0), sinW = std::sin (w0);
        const float alpha = sinW / (2.0f * q);
        set ((1.0f + cosW) * 0.5f, -(1.0f + cosW), (1.0f + cosW) * 0.5f, 1.0f + alpha, -2.0f * cosW, 1.0f - alpha);
    }

    void designAllPass (float frequency, float q, float sampleRate)
    {
        const float w0 = twoPi * frequency / sampleRate;
        const float cosW = std::cos (w0), sinW = std::sin (w0);
        const float alpha = sinW / (2.0f * q);
        set (1.0f - alpha, -2.0f * cosW, 1.0f + alpha, 1.0f + alpha, -2.0f * cosW, 1.0f - alpha);
    }
};

// N low-pass sections in series, each at its own multiple of the cutoff and each running its
// design through `StagesPerSection` biquads of its own. Moving: every section's cutoff glides and
// its coefficients are designed again for every sample. Static: designed once.
template <int N, int StagesPerSection = 1>
struct LowPassChain
{
    std::array<std::array<Biquad, StagesPerSection>, N> sections;
    std::array<Glide, N> glides;
    float sampleRate = 48000.0f;
    int glideLength = 278;
    bool moving = false;

    static float ratio (int k) { return 1.0f + 0.25f * (float) k; }

    void design (int k, float frequency)
    {
        auto& stages = sections[(size_t) k];
        stages[0].designLowPass (frequency, butterworthQ, sampleRate);

        for (int s = 1; s < StagesPerSection; ++s)
        {
            auto& stage = stages[(size_t) s];
            stage.b0 = stages[0].b0;
            stage.b1 = stages[0].b1;
            stage.b2 = stages[0].b2;
            stage.a1 = stages[0].a1;
            stage.a2 = stages[0].a2;
        }
    }

    void prepare (float rate, float cutoff, bool isMoving)
    {
        sampleRate = rate;
        moving = isMoving;

        for (int k = 0; k < N; ++k)
        {
            glides[(size_t) k].value = cutoff * ratio (k);
            design (k, cutoff * ratio (k));
        }
    }

    void setCutoff (float cutoff)
    {
        if (moving)
            for (int k = 0; k < N; ++k)
                glides[(size_t) k].setTarget (cutoff * ratio (k), glideLength);
    }

    // Section by section over the block, as a cascade runs: each section's recursion then overlaps
    // with its own next design instead of waiting for the sections before it.
    [[gnu::noinline]] void process (float* left, float* right, int numSamples)
    {
        for (int k = 0; k < N; ++k)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                if (moving)
                    design (k, glides[(size_t) k].next());

                for (auto& stage : sections[(size_t) k])
                    stage.process (left[i], right[i]);
            }
        }
    }
};

// The Linkwitz-Riley split with a dry all-pass: per channel two low-passes and two high-passes,
// the bands summed, and the dry copy through a second-order all-pass at the same frequency.
// Moving: the three designs run for every sample. Without dry channels the all-pass is left out.
struct CrossoverWithDryPath
{
    Biquad lowPass1, lowPass2, highPass1, highPass2, dryAllPass;
    Glide glide;
    float sampleRate = 48000.0f;
    bool moving = false;

    void design (float frequency)
    {
        lowPass1.designLowPass (frequency, butterworthQ, sampleRate);
        highPass1.designHighPass (frequency, butterworthQ, sampleRate);
        dryAllPass.designAllPass (frequency, butterworthQ, sampleRate);
        lowPass2.b0 = lowPass1.b0;
        lowPass2.b1 = lowPass1.b1;
        lowPass2.b2 = lowPass1.b2;
        lowPass2.a1 = lowPass1.a1;
        lowPass2.a2 = lowPass1.a2;
        highPass2.b0 = highPass1.b0;
        highPass2.b1 = highPass1.b1;
        highPass2.b2 = highPass1.b2;
        highPass2.a1 = highPass1.a1;
        highPass2.a2 = highPass1.a2;
    }

    void prepare (float rate, float frequency, bool isMoving)
    {
        sampleRate = rate;
        moving = isMoving;
        glide.value = frequency;
        design (frequency);
    }

    void setFrequency (float frequency)
    {
        if (moving)
            glide.setTarget (frequency, 278);
    }

    [[gnu::noinline]] void process (float* left, float* right, float* dryLeft, float* dryRight, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            if (moving)
                design (glide.next());

            float lowLeft = left[i], lowRight = right[i];
            float highLeft = left[i], highRight = right[i];
            lowPass1.process (lowLeft, lowRight);
            lowPass2.process (lowLeft, lowRight);
            highPass1.process (highLeft, highRight);
            highPass2.process (highLeft, highRight);
            left[i] = lowLeft + highLeft;
            right[i] = lowRight + highRight;

            if (dryLeft != nullptr)
                dryAllPass.process (dryLeft[i], dryRight[i]);
        }
    }
};

// One mono state-variable all-pass stage in trapezoidal form, its tangent from the maths library.
struct AllPassStage
{
    float g = 0.0f, k = 1.0f, h = 1.0f;
    float s1 = 0.0f, s2 = 0.0f;

    void design (float frequency, float q, float sampleRate)
    {
        g = std::tan (pi * frequency / sampleRate);
        k = 1.0f / q;
        h = 1.0f / (1.0f + g * (g + k));
    }

    float process (float x)
    {
        const float hp = (x - (g + k) * s1 - s2) * h;
        const float v = g * hp;
        const float bp = s1 + v;
        const float lp = g * bp + s2;
        s1 = v + bp;
        s2 = g * bp + lp;
        return x - 2.0f * k * bp;
    }
};

// One all-pass stage alone, mono. Moving: designed again for every sample.
struct SingleStage
{
    AllPassStage stage;
    Glide glide;
    float sampleRate = 48000.0f, q = butterworthQ;
    bool moving = false;

    void prepare (float rate, float frequency, bool isMoving)
    {
        sampleRate = rate;
        moving = isMoving;
        glide.value = frequency;
        stage.design (frequency, q, sampleRate);
    }

    void setFrequency (float frequency)
    {
        if (moving)
            glide.setTarget (frequency, 278);
    }

    [[gnu::noinline]] void process (float* samples, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            if (moving)
                stage.design (glide.next(), q, sampleRate);

            samples[i] = stage.process (samples[i]);
        }
    }
};

// A phaser: per channel eight all-pass stages at one frequency, designed once per channel for every
// sample when moving (the stages of a channel share the design); feedback from the chain's output
// to its input, a half-and-half mix with the dry input, and a first-order DC blocker on the output.
struct Phaser
{
    static constexpr int numStages = 8;
    std::array<AllPassStage, numStages> left, right;
    Glide leftGlide, rightGlide;
    float feedbackLeft = 0.0f, feedbackRight = 0.0f, feedback = 0.7f;
    float sampleRate = 48000.0f, q = 0.35f;
    double dcLeftX = 0.0, dcLeftY = 0.0, dcRightX = 0.0, dcRightY = 0.0, dcPole = 0.9993;
    bool moving = false;

    void design (float leftFrequency, float rightFrequency)
    {
        left[0].design (leftFrequency, q, sampleRate);
        right[0].design (rightFrequency, q, sampleRate);

        for (int j = 1; j < numStages; ++j)
        {
            auto& l = left[(size_t) j];
            auto& r = right[(size_t) j];
            l.g = left[0].g;
            l.k = left[0].k;
            l.h = left[0].h;
            r.g = right[0].g;
            r.k = right[0].k;
            r.h = right[0].h;
        }
    }

    void prepare (float rate, float frequency, bool isMoving)
    {
        sampleRate = rate;
        moving = isMoving;
        leftGlide.value = frequency;
        rightGlide.value = frequency * 1.5f;
        design (frequency, frequency * 1.5f);
    }

    void setFrequency (float frequency)
    {
        if (moving)
        {
            leftGlide.setTarget (frequency, 278);
            rightGlide.setTarget (frequency * 1.5f, 278);
        }
    }

    [[gnu::noinline]] void process (float* leftSamples, float* rightSamples, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            if (moving)
                design (leftGlide.next(), rightGlide.next());

            const float xl = leftSamples[i], xr = rightSamples[i];
            float sl = xl + feedback * feedbackLeft;
            float sr = xr + feedback * feedbackRight;

            for (int j = 0; j < numStages; ++j)
            {
                sl = left[(size_t) j].process (sl);
                sr = right[(size_t) j].process (sr);
            }

            const float yl = 0.5f * (xl + sl), yr = 0.5f * (xr + sr);
            feedbackLeft = 0.975f * sl + 0.025f * yl;
            feedbackRight = 0.975f * sr + 0.025f * yr;

            dcLeftY = (double) yl - dcLeftX + dcPole * dcLeftY;
            dcLeftX = yl;
            dcRightY = (double) yr - dcRightX + dcPole * dcRightY;
            dcRightX = yr;
            leftSamples[i] = (float) dcLeftY;
            rightSamples[i] = (float) dcRightY;
        }
    }
};

// A comb as one writes it by hand: a delay line per channel, read with linear interpolation at
// sampleRate / frequency (both channels at one frequency), the input scaled by a level, the output
// fed back; `inLoop` filters the pair that goes back into the line. Moving: the frequency glides
// and the delay is computed again for every sample.
struct Comb
{
    std::vector<float> lineLeft, lineRight;
    Glide glide;
    float sampleRate = 48000.0f, delay = 48.0f, feedback = 0.8f, level = 0.5f;
    int length = 1, writeIndex = 0;
    bool moving = false;

    void prepare (float rate, float frequency, bool isMoving)
    {
        sampleRate = rate;
        moving = isMoving;
        length = (int) (rate / 8.17f * 1.125f) + 1;
        lineLeft.assign ((size_t) length, 0.0f);
        lineRight.assign ((size_t) length, 0.0f);
        glide.value = frequency;
        delay = rate / frequency;
    }

    void setFrequency (float frequency)
    {
        if (moving)
            glide.setTarget (frequency, 278);
    }

    template <typename Loop>
    void process (float& left, float& right, Loop&& inLoop)
    {
        if (moving)
            delay = sampleRate / glide.next();

        float position = (float) writeIndex - delay;

        if (position < 0.0f)
            position += (float) length;

        const int index = (int) position;
        const int next = index + 1 == length ? 0 : index + 1;
        const float fraction = position - (float) index;
        const auto read = [&] (const std::vector<float>& line) {
            return (1.0f - fraction) * line[(size_t) index] + fraction * line[(size_t) next];
        };

        left = left * level + feedback * read (lineLeft);
        right = right * level + feedback * read (lineRight);

        float backLeft = left, backRight = right;
        inLoop (backLeft, backRight);
        lineLeft[(size_t) writeIndex] = backLeft;
        lineRight[(size_t) writeIndex] = backRight;

        if (++writeIndex == length)
            writeIndex = 0;
    }
};

// The comb bank's paths by hand: two combs in series, band-pass sections designed every sample
// while moving (a pre-filter on the input, a loop filter in each comb, a second loop filter in
// each comb, a middle filter between the combs, as the routing has them) and static sections on
// the output (a high-pass designed once). Routing 4 with one static section is the combined floor
// of the heaviest path: two combs, four sections designed every sample, one static section.
template <int Routing, int StaticSections>
struct CombBank
{
    static constexpr bool hasPreFilter = Routing == 3 || Routing == 4;
    static constexpr bool hasLoopFilters = Routing >= 1 && Routing <= 4;
    static constexpr bool hasSecondLoopFilters = Routing == 2;
    static constexpr bool hasMiddleFilter = Routing == 4;

    Comb combA, combB;
    Biquad preFilter, loopA, loopB, secondLoopA, secondLoopB, middleFilter;
    std::array<Biquad, (size_t) (StaticSections > 0 ? StaticSections : 1)> staticSections;
    Glide glide;
    float sampleRate = 48000.0f;
    bool moving = false;

    static void designBandPass (Biquad& section, float frequency, float q, float sampleRate)
    {
        const float w0 = twoPi * frequency / sampleRate;
        const float cosW = std::cos (w0), sinW = std::sin (w0);
        const float alpha = sinW / (2.0f * q);
        section.set (alpha, 0.0f, -alpha, 1.0f + alpha, -2.0f * cosW, 1.0f - alpha);
    }

    void design (float frequency)
    {
        if constexpr (hasPreFilter)
            designBandPass (preFilter, frequency, 0.5411961f, sampleRate);

        if constexpr (hasLoopFilters)
        {
            designBandPass (loopA, frequency, 0.27059805f, sampleRate);
            designBandPass (loopB, frequency, 0.65328151f, sampleRate);
        }

        if constexpr (hasSecondLoopFilters)
        {
            designBandPass (secondLoopA, frequency * 0.25f, butterworthQ, sampleRate);
            designBandPass (secondLoopB, frequency * 0.25f, butterworthQ, sampleRate);
        }

        if constexpr (hasMiddleFilter)
            designBandPass (middleFilter, frequency, 1.306563f, sampleRate);
    }

    void prepare (float rate, float frequency, bool isMoving)
    {
        sampleRate = rate;
        moving = isMoving;
        glide.value = frequency;
        combA.prepare (rate, frequency, isMoving);
        combB.prepare (rate, frequency, isMoving);
        design (frequency);

        for (auto& section : staticSections)
            section.designHighPass (5.0f, butterworthQ, rate);
    }

    void setCutoff (float cutoff)
    {
        combA.setFrequency (cutoff);
        combB.setFrequency (cutoff);

        if (moving)
            glide.setTarget (cutoff, 278);
    }

    [[gnu::noinline]] void process (float* left, float* right, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            if (moving)
                design (glide.next());

            float l = left[i], r = right[i];

            if constexpr (hasPreFilter)
                preFilter.process (l, r);

            combA.process (l, r, [this] (float& a, float& b) {
                if constexpr (hasLoopFilters)
                    loopA.process (a, b);

                if constexpr (hasSecondLoopFilters)
                    secondLoopA.process (a, b);
            });

            if constexpr (hasMiddleFilter)
                middleFilter.process (l, r);

            combB.process (l, r, [this] (float& a, float& b) {
                if constexpr (hasLoopFilters)
                    loopB.process (a, b);

                if constexpr (hasSecondLoopFilters)
                    secondLoopB.process (a, b);
            });

            for (int k = 0; k < StaticSections; ++k)
                staticSections[(size_t) k].process (l, r);

            left[i] = l;
            right[i] = r;
        }
    }
};

// JUCE's 4x oversampling (two half-band equiripple FIR stages, maximum quality), up and back down
// with nothing in between: the price of running any engine oversampled.
struct Oversampling4x
{
    juce::dsp::Oversampling<float> oversampling { 2, 2, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true };

    void prepare (int blockSize)
    {
        oversampling.initProcessing ((size_t) blockSize);
        oversampling.reset();
    }

    [[gnu::noinline]] void process (float* left, float* right, int numSamples)
    {
        float* channels[] = { left, right };
        juce::dsp::AudioBlock<float> block (channels, 2, (size_t) numSamples);
        oversampling.processSamplesUp (block);
        oversampling.processSamplesDown (block);
    }
};
} // namespace varnel::bench::floors
