/*
 * Builds the table inside getInstance's function-local static, so concurrent first calls still
 * construct it only once.
 */
#include "dsp/HVXSineTable.h"

#include "dsp/HVXFilterConstants.h"

#include <cmath>

HVXSineTable::HVXSineTable()
{
    for (int i = 0; i < size; ++i)
        entries[(std::size_t) i] = (float) std::sin (HVXFilterConstants::twoPiDouble * i / size);
}

const HVXSineTable& HVXSineTable::getInstance()
{
    static const HVXSineTable table;
    return table;
}
