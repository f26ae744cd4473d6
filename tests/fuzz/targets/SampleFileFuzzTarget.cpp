#include "fuzz/FuzzTarget.h"
#include "plugin/HVXHalvaneMP3Format.h"
#include "plugin/HVXHalvaneWavFormat.h"

namespace varnel::fuzz
{
namespace
{
// A scrambled sample file (".ha_wav", ".ha_table", ".ha_mp3"), opened by both scrambled formats and
// decoded in part, as the sample loader reads it.
class SampleFileFuzzTarget : public FuzzTarget
{
public:
    void run (const std::uint8_t* data, std::size_t size) override
    {
        for (auto* format : { static_cast<juce::AudioFormat*> (&wav), static_cast<juce::AudioFormat*> (&mp3) })
        {
            auto* stream = new juce::MemoryInputStream (data, size, false);
            const std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (stream, true));

            if (reader == nullptr)
                continue;

            // A header may claim any length and channel count: only a bounded part is decoded.
            const auto channels = (int) juce::jlimit (1u, maximumChannels, reader->numChannels);
            const auto samples = (int) juce::jlimit<juce::int64> (0, maximumSamples, reader->lengthInSamples);
            buffer.setSize (channels, juce::jmax (1, samples), false, false, true);
            reader->read (&buffer, 0, samples, 0, true, channels > 1);
        }
    }

private:
    static constexpr unsigned int maximumChannels = 8;
    static constexpr juce::int64 maximumSamples = 1 << 16;

    HVXHalvaneWavFormat wav;
    HVXHalvaneMP3Format mp3;
    juce::AudioBuffer<float> buffer;
};
} // namespace

VARNEL_FUZZ_TARGET (SampleFile, SampleFileFuzzTarget);
} // namespace varnel::fuzz
