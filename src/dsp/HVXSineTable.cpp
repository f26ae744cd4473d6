#include "dsp/HVXSineTable.h"

#include <cmath>
#include <numbers>

HVXSineTable::HVXSineTable()
{
    for (int i = 0; i < size; ++i)
        entries[(std::size_t) i] = (float) std::sin (2.0 * std::numbers::pi * i / size);
}

const HVXSineTable& HVXSineTable::getInstance()
{
    static const HVXSineTable table;
    return table;
}
