#pragma once

#include "gui/controls/HVXSliderVerticalSmallThumb.h"

// The mini vertical slider's thumb: the small one's drawing over its own span.
class HVXSliderVerticalMiniThumb : public HVXSliderVerticalSmallThumb
{
public:
    using HVXSliderVerticalSmallThumb::HVXSliderVerticalSmallThumb;
};
