#pragma once

#include <complex>

// The five responses of a state-variable stage at one frequency, as the response display reads them.
struct HVXTPTResponses
{
    std::complex<float> allPass;
    std::complex<float> lowPass;
    std::complex<float> highPass;
    std::complex<float> bandPass;
    std::complex<float> notch;
};
