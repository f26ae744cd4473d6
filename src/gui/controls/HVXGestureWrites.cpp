#include "gui/controls/HVXGestureWrites.h"

#include <cfloat>
#include <cmath>

namespace HVXGestureWrites
{
namespace
{
constexpr float relativeTolerance = 1.1920929e-7f;

void writeIfChanged (HVXParameter& parameter, float normalisedValue)
{
    if (isUnchanged (normalisedValue, parameter.getValue()))
        return;

    parameter.beginChangeGesture();
    parameter.setValue (normalisedValue);
    parameter.sendValueChangedMessageToListeners (normalisedValue);
    parameter.endChangeGesture();
}
} // namespace

bool isUnchanged (float a, float b) noexcept
{
    if (! std::isfinite (a) || ! std::isfinite (b))
        return a == b;

    const auto difference = std::abs (a - b);
    return difference <= FLT_MIN || difference <= relativeTolerance * std::max (std::abs (a), std::abs (b));
}

void setValueWithGesture (HVXParameter& parameter, float normalisedValue)
{
    const auto& mapping = parameter.getCurrentMapping();
    const auto plain = mapping.snapToLegalValue (mapping.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalisedValue)));
    writeIfChanged (parameter, juce::jlimit (0.0f, 1.0f, mapping.convertTo0to1 (plain)));
}

void setPlainValueWithGesture (HVXParameter& parameter, float plainValue)
{
    const auto& mapping = parameter.getCurrentMapping();
    writeIfChanged (parameter, juce::jlimit (0.0f, 1.0f, mapping.convertTo0to1 (mapping.snapToLegalValue (plainValue))));
}
} // namespace HVXGestureWrites
