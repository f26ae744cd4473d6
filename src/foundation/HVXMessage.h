#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The record a message travels in on the message bus: a name, matched exactly and
// case-sensitively, and four values given by the poster (void where not given). A listener gets a
// pointer to it that is valid only during its call, and copies what it needs later.
struct HVXMessage
{
    juce::String name;
    std::array<juce::var, 4> args;
};
