#pragma once

#include <juce_core/juce_core.h>

// The help texts that the product's controls show as tooltips: a title, an empty line, then the
// body, whose paragraphs are separated by an empty line. The texts are fixed byte for byte: line
// breaks placed by the author, the spaces around them and a line break at the very end are part
// of a text, so a reader hands an entry on as it stands and never trims it.
//
// The entries are built while the library loads and never change afterwards; a control keeps a
// copy, which shares the characters with the entry.
namespace HVXHelpTexts
{
// The filter view.
extern const juce::String filterType;
extern const juce::String cutoff;
extern const juce::String morph;
extern const juce::String resonance;
extern const juce::String spread;
extern const juce::String cutoffTune;
extern const juce::String ampMod;
extern const juce::String crossoverFrequency;
extern const juce::String lowCrossover;
extern const juce::String monoLows;
extern const juce::String cutoffFollow;
extern const juce::String morphFollow;
extern const juce::String followerAttackTime;
extern const juce::String followerReleaseTime;

// The effect panel's bottom row.
extern const juce::String dryWet;
extern const juce::String inputGain;
extern const juce::String inputSendMode;
extern const juce::String outputGain;
extern const juce::String softClipLimiter;

// The top bar.
extern const juce::String tooltipMode;
extern const juce::String savePreset;
extern const juce::String randomPreset;

// The modulation controls of a knob container.
extern const juce::String modulationSlider;
extern const juce::String depthModulationSlider;
extern const juce::String viewModulationConnections;
} // namespace HVXHelpTexts
