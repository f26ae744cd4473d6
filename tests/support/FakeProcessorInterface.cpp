#include "support/FakeProcessorInterface.h"

#include "foundation/HVXLogStream.h"
#include "foundation/HVXLogger.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace varnel::test
{
namespace
{
// A stereo processor that passes audio through untouched: enough for code that only asks the
// processor for its properties (name, wrapper type, rate, block size, locks).
class SilentAudioProcessor final : public juce::AudioProcessor
{
public:
    SilentAudioProcessor()
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
    }

    const juce::String getName() const override { return "Fake Processor"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
} // namespace

FakeProcessorInterface::FakeProcessorInterface() = default;
FakeProcessorInterface::~FakeProcessorInterface() = default;

HVXLogStream FakeProcessorInterface::getOrCreateLogger()
{
    if (logger == nullptr)
    {
        ownLogger = std::make_unique<HVXLogger> (this);
        logger = ownLogger.get();
    }

    return HVXLogStream (*logger);
}

juce::AudioProcessor& FakeProcessorInterface::getAudioProcessor()
{
    if (audioProcessor != nullptr)
        return *audioProcessor;

    if (ownAudioProcessor == nullptr)
        ownAudioProcessor = std::make_unique<SilentAudioProcessor>();

    return *ownAudioProcessor;
}
} // namespace varnel::test
