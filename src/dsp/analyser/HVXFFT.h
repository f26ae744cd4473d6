#pragma once

#include <fftw3.h>

#include <memory>

// A real forward FFT of a power-of-two size, on FFTW in single precision.
//
// FFTW plans are costly to make and FFTW's planner is not thread-safe, so one plan per size is
// made, under a lock, the first time any HVXFFT of that size is created, and is then shared by
// every HVXFFT of that size in the loaded module for as long as the module stays loaded. Plans are
// only read while transforming, so transforms of the same size may run at the same time on
// different threads (FFTW's new-array execute functions are thread-safe).
class HVXFFT
{
public:
    // Orders 5 to 24: 32 to 16777216 points.
    static constexpr int minimumOrder = 5;
    static constexpr int maximumOrder = 24;

    // The shared FFTW plans for one size, made once and never changed: an in-place real-to-complex
    // plan for data on FFTW's preferred alignment, and one that accepts any alignment.
    class HVXFFTSetup
    {
    public:
        // Call only with the set-up cache's lock held: it runs FFTW's planner.
        explicit HVXFFTSetup (int size);
        ~HVXFFTSetup();

        const int size;
        fftwf_plan plan = nullptr;
        fftwf_plan unalignedPlan = nullptr;

        HVXFFTSetup (const HVXFFTSetup&) = delete;
        HVXFFTSetup& operator= (const HVXFFTSetup&) = delete;
    };

    // Throws std::invalid_argument for an order outside minimumOrder..maximumOrder.
    explicit HVXFFT (int order);

    // Forward transform of `getSize()` real samples in place. `data` must have room for
    // getSize() + 2 floats. On return it holds the getSize() / 2 + 1 complex bins as interleaved
    // pairs (real part of bin k at 2k, imaginary part at 2k + 1); the imaginary parts of bin 0 and
    // of the Nyquist bin are 0. The transform is not scaled. Allocates nothing. Data on a 64-byte
    // boundary takes the fastest path; other alignments work too.
    void performRealForward (float* data) const noexcept;

    int getOrder() const noexcept { return order; }
    int getSize() const noexcept { return size; }

    // The plan this transform shares with every other HVXFFT of its size.
    const std::shared_ptr<const HVXFFTSetup>& getSetup() const noexcept { return setup; }

private:
    static std::shared_ptr<const HVXFFTSetup> obtainSetup (int size);

    int order;
    int size;
    std::shared_ptr<const HVXFFTSetup> setup;
};
