/*
 * Turns a normalised or plain value into a legal normalised one and writes it as a complete
 * gesture, unless it is approximately the present value.
 */
#include "gui/controls/HVXGestureWrites.h"

#include "foundation/HVXApproximatelyEqual.h"

namespace HVXGestureWrites
{
namespace
{
void writeIfChanged (HVXParameter& parameter, float normalisedValue)
{
    if (hvx::approximatelyEqual (normalisedValue, parameter.getValue()))
        return;

    parameter.beginChangeGesture();
    parameter.setValue (normalisedValue);
    parameter.sendValueChangedMessageToListeners (normalisedValue);
    parameter.endChangeGesture();
}
} // namespace

void setValueWithGesture (HVXParameter& parameter, float normalisedValue)
{
    const auto& mapping = parameter.getCurrentMapping();
    // Snapping happens in plain units: with a linear range of 0 to 10 in steps of 1, 0.43 becomes
    // 4.3, then 4, and is written as 0.4.
    const auto plain = mapping.snapToLegalValue (mapping.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalisedValue)));
    writeIfChanged (parameter, juce::jlimit (0.0f, 1.0f, mapping.convertTo0to1 (plain)));
}

void setPlainValueWithGesture (HVXParameter& parameter, float plainValue)
{
    const auto& mapping = parameter.getCurrentMapping();
    writeIfChanged (parameter, juce::jlimit (0.0f, 1.0f, mapping.convertTo0to1 (mapping.snapToLegalValue (plainValue))));
}
} // namespace HVXGestureWrites
