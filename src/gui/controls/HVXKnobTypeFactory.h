#pragma once

#include "gui/controls/HVXKnobLayerGroupBase.h"

#include <memory>

class HVXParameterKnob;

// Turns a knob type into the look of a parameter knob: the look group of the type with its layers
// and their construction values, installed in the knob (which takes the look's slider style and
// size). A type outside 0..13 gives the RotaryMacroSmall look.
class HVXKnobTypeFactory
{
public:
    // Builds the look and installs it, destroying the knob's previous look with its layers; the
    // knob's value and binding stay as they were.
    static void buildLook (HVXParameterKnob& knob, int knobType);

    // The look group of the type with its layers, not yet installed.
    static std::unique_ptr<HVXKnobLayerGroupBase> createLook (HVXParameterKnob& knob, int knobType);
};
