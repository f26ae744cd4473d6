#include "fuzz/FuzzTarget.h"
#include "fuzz/targets/HostedPluginFuzzRig.h"
#include "fuzz/targets/ProcessorFuzzRig.h"

namespace varnel::fuzz
{
namespace
{
// The host's state chunk, by both of its roads: as the component's state of the built VST3 plug-in,
// which JUCE's VST3 wrapper reads first (its trailer) before it hands the rest to the plug-in, and
// straight to setStateInformation.
class StateChunkFuzzTarget : public FuzzTarget
{
public:
    void run (const std::uint8_t* data, std::size_t size) override
    {
        hosted.setComponentState (data, size);
        hosted.checkAudioStaysFinite();
        hosted.checkGoodStateRestoresExactly();

        auto& processor = rig.getProcessor();
        processor.setStateInformation (data, (int) juce::jmin (size, (std::size_t) std::numeric_limits<int>::max()));

        rig.checkAudioStaysFinite();
        rig.checkGoodStateRestoresExactly();
    }

private:
    HostedPluginFuzzRig hosted;
    ProcessorFuzzRig rig;
};
} // namespace

VARNEL_FUZZ_TARGET (StateChunk, StateChunkFuzzTarget);
} // namespace varnel::fuzz
