#include "gui/editor/HVXVarnelFilterResponse_XYPad.h"

#include "gui/response/HVXDisplayFrequencyScale.h"
#include "params/HVXParameter.h"

#include <cmath>

namespace
{
constexpr float concertPitch = 440.0f;
constexpr float concertPitchNote = 69.0f;
constexpr float semitonesPerOctave = 12.0f;

// The resonance axis reaches this share of the range beyond each end.
constexpr float rangeMarginDivisor = 20.0f;

float snapped (const HVXParameter* parameter, float plainValue)
{
    return parameter != nullptr ? parameter->getCurrentMapping().snapToLegalValue (plainValue) : plainValue;
}

bool usesNoteMapping (const HVXParameter* parameter)
{
    return parameter != nullptr && parameter->getCurrentMappingIndex() > 0;
}
} // namespace

HVXVarnelFilterResponse::XYPad::XYPad (HVXProcessorInterface* processor)
    : HVXXYPad (processor)
{
    xRange = { lowestFrequency, highestFrequency };
    handleStyle = responseHandleStyle;
}

HVXVarnelFilterResponse::XYPad::~XYPad() = default;

float HVXVarnelFilterResponse::XYPad::valueToX (float value)
{
    const float v = snapped (xParameter, value);
    const float frequency = usesNoteMapping (xParameter)
                                ? concertPitch * std::pow (2.0f, (v - concertPitchNote) / semitonesPerOctave)
                                : v;
    const auto w = (float) getWidth();

    if (frequency <= lowestFrequency)
        return 0.0f;

    if (frequency >= highestFrequency)
        return w;

    return w * HVXDisplayFrequencyScale::frequencyToPosition (frequency);
}

float HVXVarnelFilterResponse::XYPad::xToValue (float x)
{
    const auto w = (float) getWidth();
    const float position = w > 0.0f ? x / w : 0.0f;
    const float frequency = HVXDisplayFrequencyScale::positionToFrequency (position);
    const float value = usesNoteMapping (xParameter)
                            ? semitonesPerOctave * std::log2 (frequency / concertPitch) + concertPitchNote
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
