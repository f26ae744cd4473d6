#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class VarnelFilterAudioProcessor;

// The seam between the processor and its editor: the processor's room cannot see the editor's, so
// the editor's room defines this function and the linker is told to keep it (its name is plain C,
// so the build can name it).
extern "C" juce::AudioProcessorEditor* hvx_create_editor (VarnelFilterAudioProcessor& processor);
