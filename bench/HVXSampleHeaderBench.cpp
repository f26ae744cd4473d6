#include "BenchSupport.h"

#include "plugin/HVXInMemorySample.h"
#include "plugin/HVXProcessorManagers.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
// A 250 MB WAV file whose header says 3 Hz, written once into a temporary file: the sample loader
// must refuse it, and the question is what that costs.
class HostileRateFile
{
public:
    static constexpr juce::int64 fileBytes = 250'000'000;
    static constexpr int blockBytes = 1 << 20;

    HostileRateFile()
    {
        juce::FileOutputStream out (temp.getFile());
        out.write ("RIFF", 4);
        out.writeInt ((int) (fileBytes - 8));
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        out.writeShort (1);   // PCM
        out.writeShort (2);   // channels
        out.writeInt (3);     // the rate
        out.writeInt (3 * 4); // bytes per second
        out.writeShort (4);   // block align
        out.writeShort (16);  // bits
        out.write ("data", 4);
        out.writeInt ((int) (fileBytes - 44));

        const juce::MemoryBlock block ((size_t) blockBytes, true);

        while (out.getPosition() + blockBytes <= fileBytes)
            out.write (block.getData(), block.getSize());

        out.writeRepeatedByte (0, (size_t) (fileBytes - out.getPosition()));
    }

    juce::String getPath() const { return temp.getFile().getFullPathName(); }

private:
    juce::TemporaryFile temp { ".wav" };
};
} // namespace

// Refusing the 3 Hz header of a 250 MB file: wall time per load, which the file's reading would
// dominate (the page cache holds the file after the first load, as it would for a user who tries
// it twice).
static void BM_SampleLoadRefusesHostileRate (benchmark::State& state)
{
    static const HostileRateFile file;
    juce::AudioFormatManager formats;
    HVXProcessorManagers::registerAudioFormats (formats);

    for (auto _ : state)
    {
        HVXInMemorySample sample (formats);
        const auto result = sample.loadFromFile (file.getPath());
        benchmark::DoNotOptimize (result);

        if (result == HVXSampleBase::LoadResult::loaded)
            state.SkipWithError ("the 3 Hz sample loaded");
    }
}
BENCHMARK (BM_SampleLoadRefusesHostileRate)->Unit (benchmark::kMillisecond)->UseRealTime();
