#include "dsp/HVXMultiFilter.h"

// The two forms of the section, compiled once here.
template class HVXMultiFilter<0, HVXIIRFilter>;
template class HVXMultiFilter<1, HVXIIRFilter>;
