#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <limits>
#include <memory>

// A sample read from a file through the processor's list of audio formats (JUCE's standard
// formats and the product's scrambled ones); subclasses decide where the audio goes.
//
// The sample takes no lock: it is loaded on one thread and handed over whole (the test-sample
// player swaps a finished sample in under the processor's lock).
class HVXSampleBase
{
public:
    // Results of loadFromFile.
    enum class LoadResult
    {
        loaded = 0,
        unreadableReadOnlyFile = 1, // no format could read the file, and it is not writable
        noSuchFile = 2,             // empty path, or nothing (or a folder) at that path
        unknownExtension = 3,       // no format claims the file's extension
        unreadableWritableFile = 4  // no format could read the file, and it is writable
    };

    // The most sample frames one channel may hold. A header's length is first cut to what the file
    // can hold (a truncated or hostile WAV claims more); a sample still longer fails to load.
    static constexpr juce::int64 maxNumSamples = std::numeric_limits<int>::max();

    // The most channels a sample may have; a file whose header claims more fails to load. JUCE's PCM
    // readers never finish reading frames larger than their 5760-byte read buffer, which a
    // hostile channel count would otherwise reach.
    static constexpr unsigned int maxNumChannels = 256;

    // The sample rates a sample may have (and be converted to): what the resampler and the product
    // handle. A header outside them is refused before anything is decoded; a 3 Hz header would make
    // a conversion to 48 kHz multiply the length 16,000 times.
    static constexpr double minSampleRate = 8000.0;
    static constexpr double maxSampleRate = 768000.0;
    // The longest sample, in seconds at its own rate, and in frames: a header claiming more is
    // refused before decoding, and no conversion makes a sample longer than maxDecodedFrames.
    static constexpr double maxLengthSeconds = 600.0;
    static constexpr juce::int64 maxDecodedFrames = juce::int64 (1) << 25;
    // Frames decoded (and converted) at a time, between looks at a cancel request.
    static constexpr int framesPerChunk = 65536;

    // Why a header of this rate, channel count and length (the frames the file backs; negative when
    // beyond every limit) cannot be taken, or empty when it can. Checked before anything is decoded.
    static juce::String describeHeaderRefusal (double sampleRate, juce::int64 numChannels, juce::int64 usableFrames);

    // `formats` is the processor's list; it must outlive the sample.
    explicit HVXSampleBase (juce::AudioFormatManager& formats);
    virtual ~HVXSampleBase();

    // Loads the file at `path` (relative paths are taken from the working folder): the first format
    // of the list that claims the file's extension (ignoring case) and can read it wins. A failed
    // load keeps the previous audio and its description (length, channels, rate) but reports the
    // sample as not loaded; when a format was tried, the previous reader is gone.
    LoadResult loadFromFile (const juce::String& path);

    bool isSampleLoaded() const noexcept { return isLoaded; }
    int getNumSamples() const noexcept { return numSamples; }
    int getNumChannels() const noexcept { return numChannels; }
    float getSampleRate() const noexcept { return sampleRate; }
    const juce::File& getFile() const noexcept { return file; }
    juce::AudioFormatReader* getReader() const noexcept { return reader.get(); }
    // Why the last load or conversion failed, in words for the log; empty after a success.
    const juce::String& getLoadError() const noexcept { return loadError; }
    // The bytes of the file the last load read: its header's walk, then the whole file once the
    // header passed.
    juce::int64 getBytesRead() const noexcept { return bytesRead; }

    // Asks a load or conversion running on another thread to stop at its next chunk; it then fails
    // and keeps the previous audio. Any thread.
    void requestCancel() noexcept { cancelRequested.store (true, std::memory_order_relaxed); }
    bool isCancelRequested() const noexcept { return cancelRequested.load (std::memory_order_relaxed); }

protected:
    // Reads `numSamples` frames of `numChannels` channels from `reader` into the subclass's store.
    // Answers false, keeping the previous audio, when the audio cannot be held (too large, or
    // memory cannot be had) or cannot be played (a sample that is not finite), saying why in
    // loadError where it can.
    virtual bool readIntoMemory() = 0;

    int numSamples = 0;
    juce::AudioFormatManager& formats;
    int numChannels = 0;
    float sampleRate = 0.0f;
    juce::File file;
    bool isLoaded = false;
    juce::String loadError;
    std::atomic<bool> cancelRequested { false };
    // The file's bytes, which the reader reads from: the file is read once, whole and checked.
    // Declared before the reader, which goes first.
    std::shared_ptr<const juce::MemoryBlock> fileData;
    std::unique_ptr<juce::AudioFormatReader> reader;

private:
    juce::int64 bytesRead = 0;

    struct OpenedReader
    {
        std::shared_ptr<const juce::MemoryBlock> data; // what the reader reads from
        std::unique_ptr<juce::AudioFormatReader> reader;
        juce::int64 fileBytes = 0;
    };

    // The first format that claims the file walks its header (HVXReadOnlyAudioFormat::checkHeader);
    // answers why it refuses, or empty.
    juce::String checkHeaderFirst();
    OpenedReader openReader();
    bool takeReader (OpenedReader opened);
    LoadResult failedLoadResult() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXSampleBase)
};
