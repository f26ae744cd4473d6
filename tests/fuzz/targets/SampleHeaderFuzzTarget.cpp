#include "fuzz/FuzzTarget.h"
#include "plugin/HVXInMemorySample.h"
#include "plugin/HVXProcessorManagers.h"
#include "support/TempDataRoot.h"

#include <algorithm>
#include <cmath>

namespace varnel::fuzz
{
namespace
{
// A sample file as the test-sample player loads it, under each extension the processor's formats
// claim (plain and scrambled WAV, plain and scrambled MP3): the header is checked before anything is
// decoded, so whatever it claims, a sample that loads has a rate, channel count and length within
// the product's bounds, and one that does not says why.
class SampleHeaderFuzzTarget : public FuzzTarget
{
public:
    SampleHeaderFuzzTarget()
    {
        HVXProcessorManagers::registerAudioFormats (formats);
    }

    void run (const std::uint8_t* data, std::size_t size) override
    {
        for (const auto* extension : { ".wav", ".ha_wav", ".aif", ".mp3", ".ha_mp3" })
        {
            const auto file = dataRoot.getRoot().getChildFile (juce::String ("input") + extension);
            file.replaceWithData (data, size);

            HVXInMemorySample sample (formats);
            const auto result = sample.loadFromFile (file.getFullPathName());

            // No bytes make no file at all.
            if (result == HVXSampleBase::LoadResult::noSuchFile)
                continue;

            if (result != HVXSampleBase::LoadResult::loaded)
            {
                check (! sample.isSampleLoaded(), "a failed load reports a loaded sample");
                check (sample.getLoadError().isNotEmpty(), "a failed load gives no reason");
                continue;
            }

            const auto rate = (double) sample.getSampleRate();
            check (rate >= HVXSampleBase::minSampleRate && rate <= HVXSampleBase::maxSampleRate, "a sample rate outside the bounds loaded");
            check (sample.getNumChannels() >= 1 && sample.getNumChannels() <= (int) HVXSampleBase::maxNumChannels, "a channel count outside the bounds loaded");
            check (sample.getNumSamples() >= 0 && sample.getNumSamples() <= HVXSampleBase::maxDecodedFrames
                       && sample.getNumSamples() <= HVXSampleBase::maxLengthSeconds * rate,
                   "a length beyond the caps loaded");

            for (int channel = 0; channel < sample.getNumChannels(); ++channel)
            {
                const auto* samples = sample.getBuffer()->getReadPointer (channel);
                check (std::all_of (samples, samples + sample.getNumSamples(), [] (float value) { return std::isfinite (value); }),
                       "a sample that is not finite loaded");
            }
        }
    }

private:
    test::TempDataRoot dataRoot;
    juce::AudioFormatManager formats;
};
} // namespace

VARNEL_FUZZ_TARGET (SampleHeader, SampleHeaderFuzzTarget);
} // namespace varnel::fuzz
