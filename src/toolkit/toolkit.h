#pragma once

// The signal-processing toolkit: plain functions over caller-owned arrays in the modules below.

#include "toolkit/fft/fft.h"
#include "toolkit/halfband/halfband.h"
#include "toolkit/math/math.h"
#include "toolkit/reverb/reverb.h"
#include "toolkit/spectral/spectral.h"
#include "toolkit/synth/synth.h"
#include "toolkit/vector/vector.h"

#ifdef __cplusplus
 #include "toolkit/polyblep/PolyBLEP.h"
#endif
