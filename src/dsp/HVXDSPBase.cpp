#include "dsp/HVXDSPBase.h"

// The block sizes of the engine's classes, compiled once here.
template class HVXDSPBase<0>;
template class HVXDSPBase<1>;
template class HVXDSPBase<2>;
template class HVXDSPBase<4>;
