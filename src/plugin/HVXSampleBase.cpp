#include "plugin/HVXSampleBase.h"

#include "foundation/HVXDataFileReader.h"
#include "plugin/HVXReadOnlyAudioFormat.h"

#include <cmath>
#include <tuple>

namespace
{
// JUCE's names for the readers of its PCM formats (whose frames take a fixed number of bytes) and
// for its MP3 decoder.
const juce::String wavReaderName ("WAV file");
const juce::String aiffReaderName ("AIFF file");
const juce::String mp3ReaderName ("MP3 file");

// JUCE's MP3 decoder counts 1152 samples for every frame, and no frame is shorter than its
// four-byte header.
constexpr juce::int64 maxMp3SamplesPerByte = 1152 / 4;

constexpr auto unbounded = std::numeric_limits<juce::int64>::max();

// The most frames a file of `fileBytes` bytes can hold in the reader's encoding, or `unbounded`
// where the encoding sets no useful limit.
juce::int64 framesFileCanHold (const juce::AudioFormatReader& reader, juce::int64 fileBytes)
{
    const auto& name = reader.getFormatName();

    if (name == wavReaderName || name == aiffReaderName)
    {
        const auto bytesPerFrame = (juce::int64) reader.numChannels * (((juce::int64) reader.bitsPerSample + 7) / 8);
        return fileBytes / juce::jmax ((juce::int64) 1, bytesPerFrame);
    }

    if (name == mp3ReaderName)
        return fileBytes > unbounded / maxMp3SamplesPerByte ? unbounded : fileBytes * maxMp3SamplesPerByte;

    return unbounded;
}

// The reader's length as far as the file can back it, or -1 when even that is beyond what a sample
// may hold. A header's length is never trusted: a WAV data chunk may claim more than the file has
// (a truncated recording, or a hostile file), and an RF64 length beyond the 64-bit range reads as
// negative.
juce::int64 usableLength (const juce::AudioFormatReader& reader, juce::int64 fileBytes)
{
    const auto claimed = reader.lengthInSamples < 0 ? unbounded : reader.lengthInSamples;
    const auto length = juce::jmin (claimed, framesFileCanHold (reader, fileBytes));
    return length <= HVXSampleBase::maxNumSamples ? length : -1;
}

// A rate in words: whole numbers without a fraction or an exponent.
juce::String hertz (double rate)
{
    return rate == std::floor (rate) && std::abs (rate) < 1.0e15 ? juce::String ((juce::int64) rate) : juce::String (rate);
}

} // namespace

HVXSampleBase::HVXSampleBase (juce::AudioFormatManager& formatsToUse)
    : formats (formatsToUse)
{
}

HVXSampleBase::~HVXSampleBase() = default;

juce::String HVXSampleBase::describeHeaderRefusal (double rate, juce::int64 channels, juce::int64 usableFrames)
{
    if (! std::isfinite (rate) || rate < minSampleRate || rate > maxSampleRate)
        return "its sample rate of " + hertz (rate) + " Hz is outside " + hertz (minSampleRate) + " to " + hertz (maxSampleRate) + " Hz";

    if (channels <= 0 || channels > maxNumChannels)
        return "it has " + juce::String (channels) + " channels (1 to " + juce::String (maxNumChannels) + " are read)";

    if (usableFrames < 0 || (double) usableFrames > maxLengthSeconds * rate || usableFrames > maxDecodedFrames)
        return "it is longer than " + hertz (maxLengthSeconds) + " seconds or " + juce::String (maxDecodedFrames) + " frames";

    return {};
}

HVXSampleBase::LoadResult HVXSampleBase::loadFromFile (const juce::String& path)
{
    isLoaded = false;
    loadError.clear();
    bytesRead = 0;

    if (path.isEmpty())
        return LoadResult::noSuchFile;

    const auto candidate = juce::File::getCurrentWorkingDirectory().getChildFile (path);

    if (! candidate.existsAsFile())
        return LoadResult::noSuchFile;

    if (formats.findFormatForFileExtension (candidate.getFileExtension()) == nullptr)
        return LoadResult::unknownExtension;

    file = candidate;
    auto opened = openReader();
    reader.reset();
    fileData.reset();

    if (opened.reader == nullptr || ! takeReader (std::move (opened)))
    {
        if (loadError.isEmpty())
            loadError = "no format can read it";

        loadError = "Sample " + file.getFullPathName().quoted() + " not loaded: " + loadError;
        return failedLoadResult();
    }

    isLoaded = true;
    return LoadResult::loaded;
}

juce::String HVXSampleBase::checkHeaderFirst()
{
    // What is not a regular file is never opened here: the whole-file read refuses it.
    if (! HVXDataFileReader::isRegularFile (file))
        return {};

    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        auto* format = formats.getKnownFormat (i);

        if (! format->canHandleFile (file))
            continue;

        auto* checked = dynamic_cast<HVXReadOnlyAudioFormat*> (format);
        juce::FileInputStream stream (file);

        if (checked == nullptr || stream.failedToOpen())
            return {};

        const auto result = checked->checkHeader (stream);
        bytesRead += result.bytesRead;
        return result.refusal;
    }

    return {};
}

HVXSampleBase::OpenedReader HVXSampleBase::openReader()
{
    // The header is walked before the file is read whole: a hostile header costs no more than
    // itself, however large the file behind it.
    if (auto refusal = checkHeaderFirst(); refusal.isNotEmpty())
    {
        loadError = refusal;
        return {};
    }

    // Read once, whole, and only when it is a regular file within the cap: a FIFO or a link to a
    // device would hold or flood the decoder.
    auto content = HVXDataFileReader::read (file, HVXDataFileReader::Kind::sample);

    if (! content.bytes.has_value())
    {
        loadError = content.refusal.isNotEmpty() ? content.refusal : juce::String ("it cannot be read");
        return {};
    }

    auto data = std::make_shared<const juce::MemoryBlock> (std::move (*content.bytes));
    bytesRead += (juce::int64) data->getSize();

    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
    {
        auto* format = formats.getKnownFormat (i);

        if (! format->canHandleFile (file))
            continue;

        auto stream = std::make_unique<juce::MemoryInputStream> (data->getData(), data->getSize(), false);

        if (auto* newReader = format->createReaderFor (stream.release(), true))
            return { data, std::unique_ptr<juce::AudioFormatReader> (newReader), (juce::int64) data->getSize() };
    }

    return {};
}

bool HVXSampleBase::takeReader (OpenedReader opened)
{
    const auto length = usableLength (*opened.reader, opened.fileBytes);
    loadError = describeHeaderRefusal (opened.reader->sampleRate, opened.reader->numChannels, length);

    if (loadError.isNotEmpty())
        return false;

    const auto previous = std::tuple (numSamples, numChannels, sampleRate);

    // The reader reads (and zero-fills) up to the length it holds, so it gets the usable one.
    opened.reader->lengthInSamples = length;
    fileData = std::move (opened.data);
    reader = std::move (opened.reader);
    numChannels = (int) reader->numChannels;
    numSamples = (int) length;
    sampleRate = (float) reader->sampleRate;

    if (readIntoMemory())
        return true;

    // The previous audio stays, so its description must too.
    std::tie (numSamples, numChannels, sampleRate) = previous;
    reader.reset();
    fileData.reset();

    if (loadError.isEmpty())
        loadError = isCancelRequested() ? "the load was cancelled" : "it does not fit in memory";

    return false;
}

HVXSampleBase::LoadResult HVXSampleBase::failedLoadResult() const
{
    return file.hasWriteAccess() ? LoadResult::unreadableWritableFile : LoadResult::unreadableReadOnlyFile;
}
