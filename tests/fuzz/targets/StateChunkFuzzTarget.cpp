#include "fuzz/FuzzTarget.h"
#include "fuzz/targets/ProcessorFuzzRig.h"

namespace varnel::fuzz
{
namespace
{
// The host's state chunk: setStateInformation with any bytes.
class StateChunkFuzzTarget : public FuzzTarget
{
public:
    void run (const std::uint8_t* data, std::size_t size) override
    {
        auto& processor = rig.getProcessor();
        processor.setStateInformation (data, (int) juce::jmin (size, (std::size_t) std::numeric_limits<int>::max()));

        rig.checkAudioStaysFinite();
        rig.checkGoodStateRestoresExactly();
    }

private:
    ProcessorFuzzRig rig;
};
} // namespace

VARNEL_FUZZ_TARGET (StateChunk, StateChunkFuzzTarget);
} // namespace varnel::fuzz
