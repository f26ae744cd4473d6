#include "dsp/analyser/HVXFFT.h"

#include <map>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>

namespace
{
// The plans of every size made so far in this module. Entries are never removed: an analyser
// made again at every prepare must not plan again.
struct SetupCache
{
    std::mutex lock;
    std::map<int, std::shared_ptr<const HVXFFT::HVXFFTSetup>> setups;
};

SetupCache& getSetupCache()
{
    static SetupCache cache;
    return cache;
}

// FFTW plans on the arrays it is given; they decide the alignment the aligned plan expects.
struct PlanningScratch
{
    explicit PlanningScratch (int size)
        : data (fftwf_alloc_real ((size_t) size + 2))
    {
        if (data == nullptr)
            throw std::bad_alloc();
    }

    ~PlanningScratch() { fftwf_free (data); }

    float* const data;
};

fftwf_plan makeInPlacePlan (int size, float* data, unsigned flags)
{
    // FFTW_ESTIMATE neither measures nor touches the arrays, so planning is quick and repeatable.
    auto* plan = fftwf_plan_dft_r2c_1d (size, data, reinterpret_cast<fftwf_complex*> (data), flags | FFTW_ESTIMATE);

    if (plan == nullptr)
        throw std::runtime_error ("FFTW could not plan a real transform of " + std::to_string (size) + " points");

    return plan;
}
} // namespace

HVXFFT::HVXFFTSetup::HVXFFTSetup (int pointCount)
    : size (pointCount)
{
    PlanningScratch scratch (size);
    plan = makeInPlacePlan (size, scratch.data, 0);

    try
    {
        unalignedPlan = makeInPlacePlan (size, scratch.data, FFTW_UNALIGNED);
    }
    catch (...)
    {
        fftwf_destroy_plan (plan);
        throw;
    }
}

HVXFFT::HVXFFTSetup::~HVXFFTSetup()
{
    fftwf_destroy_plan (unalignedPlan);
    fftwf_destroy_plan (plan);
}

std::shared_ptr<const HVXFFT::HVXFFTSetup> HVXFFT::obtainSetup (int pointCount)
{
    auto& cache = getSetupCache();
    const std::lock_guard<std::mutex> guard (cache.lock);

    auto& entry = cache.setups[pointCount];

    if (entry == nullptr)
    {
        try
        {
            entry = std::make_shared<const HVXFFTSetup> (pointCount);
        }
        catch (...)
        {
            cache.setups.erase (pointCount);
            throw;
        }
    }

    return entry;
}

HVXFFT::HVXFFT (int fftOrder)
    : order (fftOrder)
{
    if (fftOrder < minimumOrder || fftOrder > maximumOrder)
        throw std::invalid_argument ("HVXFFT: order " + std::to_string (fftOrder) + " is outside "
                                     + std::to_string (minimumOrder) + " to " + std::to_string (maximumOrder));

    size = 1 << order;
    setup = obtainSetup (size);
}

void HVXFFT::performRealForward (float* data) const noexcept
{
    auto* bins = reinterpret_cast<fftwf_complex*> (data);
    const auto plan = fftwf_alignment_of (data) == 0 ? setup->plan : setup->unalignedPlan;

    fftwf_execute_dft_r2c (plan, data, bins);
}
