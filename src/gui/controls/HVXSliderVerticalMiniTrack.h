#pragma once

#include "gui/controls/HVXSliderVerticalSmallTrack.h"

// The mini vertical slider's track: the small one's drawing over its own span.
class HVXSliderVerticalMiniTrack : public HVXSliderVerticalSmallTrack
{
public:
    using HVXSliderVerticalSmallTrack::HVXSliderVerticalSmallTrack;
};
