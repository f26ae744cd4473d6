#pragma once

#include "params/HVXParameter.h"

// Single writes of a parameter as complete host gestures, for controls that write on every mouse
// event (the XY pad): each snaps the value to the parameter's present mapping and, when it differs
// from the present value, begins a gesture, sets the value, tells the listeners and the host, and
// ends the gesture. A value approximately equal to the present one (hvx::approximatelyEqual) counts
// as unchanged and starts no gesture.
namespace HVXGestureWrites
{
// A normalised value (held to 0..1) written through the present mapping's legal values.
void setValueWithGesture (HVXParameter& parameter, float normalisedValue);

// A plain value in the present mapping's units, snapped to a legal value.
void setPlainValueWithGesture (HVXParameter& parameter, float plainValue);
} // namespace HVXGestureWrites
