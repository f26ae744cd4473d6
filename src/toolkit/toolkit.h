#pragma once

// The signal-processing toolkit: plain functions over caller-owned arrays in the modules below.

#include "toolkit/fft/fft.h"
#include "toolkit/math/math.h"
#include "toolkit/synth/synth.h"
#include "toolkit/vector/vector.h"
