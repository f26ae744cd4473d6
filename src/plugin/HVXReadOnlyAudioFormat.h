#pragma once

#include "plugin/HVXSampleHeaderWalker.h"

#include <juce_audio_formats/juce_audio_formats.h>

// A format the product only reads, in mono or stereo: it makes no writer. The sample formats derive
// from it, so that each says only how it reads.
class HVXReadOnlyAudioFormat : public juce::AudioFormat
{
public:
    ~HVXReadOnlyAudioFormat() override;

    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }

    // The check of a stream's header that this format makes before any decoder sees the stream, so
    // that a loader can refuse a file, with the walk's reason, having read only its header. The
    // stream is left where it was. Without a check of its own a format accepts, reading nothing.
    virtual HVXSampleHeaderWalker::Result checkHeader (juce::InputStream& stream);

    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override;
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, const juce::AudioChannelSet&, int,
                                              const juce::StringPairArray&, int) override;

protected:
    HVXReadOnlyAudioFormat (const juce::String& formatName, const juce::StringArray& fileExtensions);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXReadOnlyAudioFormat)
};
