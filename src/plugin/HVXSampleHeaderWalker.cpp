/*
 * Picks the RIFF or AIFF walker for the container, lets it fill in the header, then holds that
 * header against the sample limits.
 */
#include "plugin/HVXSampleHeaderWalker.h"

#include "plugin/HVXAiffHeaderWalker.h"
#include "plugin/HVXHeaderByteReader.h"
#include "plugin/HVXRiffHeaderWalker.h"
#include "plugin/HVXSampleBase.h"

HVXSampleHeaderWalker::Result HVXSampleHeaderWalker::walk (juce::InputStream& stream, Container container)
{
    const auto start = stream.getPosition();
    HVXHeaderByteReader reader (stream);
    Result result;

    if (container == Container::wave)
        result.refusal = HVXRiffHeaderWalker (reader).walk (result.header);
    else
        result.refusal = HVXAiffHeaderWalker (reader).walk (result.header);

    // The walker's own reason stands: the limits are tested only when it refused nothing, or they
    // would overwrite it.
    if (result.isAccepted())
        result.refusal = HVXSampleBase::describeHeaderRefusal (result.header.sampleRate, result.header.numChannels,
                                                               result.header.numFrames);

    result.bytesRead = reader.getBytesRead();
    stream.setPosition (start);
    return result;
}
