/*
 * Converts between the cutoff and a horizontal position on the display's frequency scale, and
 * keeps the pad's ranges in step with the parameters' mappings. Both directions go through hertz,
 * with a note conversion when the cutoff uses its note mapping, so a given frequency keeps its
 * place in either unit. A mapping change recomputes the tag width and resonance range, then places
 * the handle again.
 */
#include "gui/editor/HVXVarnelFilterResponse_XYPad.h"

#include "foundation/HVXPitch.h"
#include "gui/response/HVXDisplayFrequencyScale.h"
#include "params/HVXFilterNodeParameterDefinitions.h"
#include "params/HVXParameter.h"

#include <cmath>

namespace
{
using Scale = HVXDisplayFrequencyScale;

// The resonance axis reaches this share of the range beyond each end.
constexpr float rangeMarginDivisor = 20.0f;

// Without a parameter the value passes through unchanged, so both conversions also work before the
// pad is bound.
float snapped (const HVXParameter* parameter, float plainValue)
{
    return parameter != nullptr ? parameter->getCurrentMapping().snapToLegalValue (plainValue) : plainValue;
}

bool usesNoteMapping (const HVXParameter* parameter)
{
    return parameter != nullptr && parameter->getCurrentMappingIndex() == HVXFilterNodeParameterDefinitions::cutoffNoteMapping;
}
} // namespace

HVXVarnelFilterResponse::XYPad::XYPad (HVXProcessorInterface* processor)
    : HVXXYPad (processor)
{
    xRange = { Scale::lowestFrequency, Scale::highestFrequency };
    handleStyle = responseHandleStyle;
}

HVXVarnelFilterResponse::XYPad::~XYPad() = default;

float HVXVarnelFilterResponse::XYPad::valueToX (float value)
{
    const float v = snapped (xParameter, value);
    const float frequency = usesNoteMapping (xParameter)
                                ? HVXPitch::noteToHz (v)
                                : v;
    const auto w = (float) getWidth();

    // Values at or beyond either end of the scale pin the handle to an edge.
    if (frequency <= Scale::lowestFrequency)
        return 0.0f;

    if (frequency >= Scale::highestFrequency)
        return w;

    return w * Scale::frequencyToPosition (frequency);
}

float HVXVarnelFilterResponse::XYPad::xToValue (float x)
{
    const auto w = (float) getWidth();
    // A pad without width counts as position 0, which avoids dividing by zero.
    const float position = w > 0.0f ? x / w : 0.0f;
    const float frequency = Scale::positionToFrequency (position);
    const float value = usesNoteMapping (xParameter)
                            ? HVXPitch::hzToNote (frequency)
                            : frequency;

    return snapped (xParameter, value);
}

void HVXVarnelFilterResponse::XYPad::refreshMappingRanges()
{
    valueTagWidth = usesNoteMapping (xParameter) ? noteTagWidth : hertzTagWidth;

    if (yParameter != nullptr)
    {
        const auto& range = yParameter->getCurrentMapping().normalisableRange;
        const auto start = (float) range.start;
        const auto end = (float) range.end;
        // A resonance range of 0 to 1 gives a margin of 0.05, so yRange becomes -0.05 to 1.05; a
        // reversed range gets no margin.
        const float margin = (std::max (end, start) - start) / rangeMarginDivisor;
        yRange = { start - margin, end + margin };

        if (yRange.start > yRange.end)
            yRange.start = yRange.end;
    }

    placeHandle();
    repaint();
}

void HVXVarnelFilterResponse::XYPad::currentMappingChanged (const juce::String&)
{
    refreshMappingRanges();
}
