/*
 * Ties a layer to its knob by reference, so the knob must outlive it.
 */
#include "gui/controls/HVXKnobLayerBase.h"

#include "gui/controls/HVXParameterKnob.h"

HVXKnobLayerBase::HVXKnobLayerBase (HVXParameterKnob& owner)
    : HVXComponent (owner.processor),
      knob (owner)
{
    setInterceptsMouseClicks (false, false);
}

HVXKnobLayerBase::~HVXKnobLayerBase() = default;
