#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The answers every plug-in wrapper (VST3, VST2, AAX, standalone) asks of the processor about
// itself: name, tail, MIDI, programs, accepted bus layouts and parameter identifiers. All answers
// are constant for the processor's life; the only one that depends on the wrapper is the
// parameter identifier under AAX. The VST3 extensions keep every one of JUCE's defaults.
class HVXProcessorOverrides : public juce::AudioProcessor,
                              public juce::VST3ClientExtensions
{
public:
    const juce::String getName() const override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return true; }

    // One program, "None", which the host can neither change nor rename.
    int getNumPrograms() override { return numPrograms; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return programName; }
    void changeProgramName (int, const juce::String&) override {}

    // Mono or stereo main input with stereo main output; further buses are not looked at.
    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    // The identifier of the host parameter at `index` as this wrapper hands it to the host (see
    // hostParameterId); the decimal text of the index for an index that names no parameter with an
    // identifier.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    juce::String getParameterID (int index) override;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    // Under AAX the identifier's characters in reverse order, cut to the first 31 (so a long
    // identifier keeps its distinct end: every one of the product's keeps its whole short name);
    // under every other wrapper the identifier itself.
    static juce::String hostParameterId (const juce::String& identifier, WrapperType wrapper);

    static constexpr int numPrograms = 1;
    static constexpr int maxAaxParameterIdLength = 31;
    static inline const juce::String programName { "None" };

protected:
    explicit HVXProcessorOverrides (const BusesProperties& buses);
};
