// The unit-test areas link the processor without the editor's rooms, so that a sanitizer build of
// them compiles none of the editor's code. The processor still reaches its editor through this
// factory: here it gets none, and the test that asked fails, because a test that opens the editor
// belongs with the editor's tests.
#include "plugin/HVXEditorFactory.h"

#include <gtest/gtest.h>

extern "C" juce::AudioProcessorEditor* hvx_create_editor (VarnelFilterAudioProcessor&)
{
    ADD_FAILURE() << "this test executable links no editor; editor tests belong in the gui area";
    return nullptr;
}
