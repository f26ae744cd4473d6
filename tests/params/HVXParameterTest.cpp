#include "foundation/HVXLogFile.h"
#include "foundation/HVXSharedVocabulary.h"
#include "params/HVXParameter.h"
#include "params/HVXParameterCustomCurve_Hz.h"
#include "params/HVXTextToValue_Hz.h"
#include "params/HVXTextToValue_NoteNameToMidiNote.h"
#include "params/HVXTextToValue_Percent.h"
#include "support/AllocationCounter.h"
#include "support/FakeProcessorInterface.h"
#include "support/JuceTestEnvironment.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace
{
using Range = juce::NormalisableRange<double>;

const juce::String cutoffId = "HVXVarnelFilterNode_Main_Cutoff";

HVXParameterMapping percentMapping (double start, double end, float defaultValue, double interval = 0.0)
{
    HVXParameterMapping mapping;
    mapping.conversionType = "Percent";
    mapping.declaredRange = { (float) start, (float) end, (float) interval, 1.0f };
    mapping.defaultValue = defaultValue;
    mapping.normalisableRange = Range (start, end, interval);
    mapping.setConverter (createConverterFunctor<HVXTextToValue_Percent> (mapping.normalisableRange));
    return mapping;
}

HVXParameterMapping hzMapping (float defaultValue)
{
    HVXParameterMapping mapping;
    mapping.conversionType = ConverterTypeIds::hz;
    mapping.declaredRange = { 20.0f, 20000.0f, 0.0f, 3.0f };
    mapping.defaultValue = defaultValue;
    mapping.normalisableRange = HVXParameterCustomCurve_Hz (3.0f).createRange (20.0, 20000.0);
    mapping.setConverter (createConverterFunctor<HVXTextToValue_Hz> (mapping.normalisableRange));
    return mapping;
}

HVXParameterMapping noteMapping()
{
    HVXParameterMapping mapping;
    mapping.conversionType = ConverterTypeIds::noteNameToMidiNote;
    mapping.declaredRange = { 0.0f, 127.0f, 1.0f, 1.0f };
    mapping.defaultValue = 96.0f;
    mapping.normalisableRange = Range (0.0, 127.0, 1.0);
    mapping.setConverter (createConverterFunctor<HVXTextToValue_NoteNameToMidiNote> (mapping.normalisableRange));
    return mapping;
}

HVXParameterSpec makeSpec (const juce::String& shortId, std::vector<HVXParameterMapping> mappings)
{
    HVXParameterSpec spec;
    spec.name = shortId;
    spec.hostVisibleName = shortId;
    spec.parameterId = "HVXVarnelFilterNode_Main_" + shortId;
    spec.nodeId = 3;
    spec.shortId = shortId;
    spec.versionHint = 1;
    spec.modulatable = true;
    spec.mappings = std::move (mappings);
    return spec;
}

HVXParameterSpec cutoffSpec()
{
    auto spec = makeSpec ("Cutoff", { hzMapping (2500.0f), noteMapping() });
    spec.parameterIndex = 3;
    spec.hasMappingProperty = true;
    spec.mappingPropertyName = "CutoffCurrentMapping";
    return spec;
}

HVXParameterSpec resonanceSpec()
{
    return makeSpec ("NormResonance", { percentMapping (0.0, 1.0, 0.25f), percentMapping (-1.0, 1.0, 0.25f) });
}

// Records what each listener call told it, and what the parameter's value was at the time.
struct RecordingListener : HVXParameter::Listener
{
    explicit RecordingListener (HVXParameter* watched = nullptr) : parameter (watched) {}

    void valueChanged (const juce::String& id) override
    {
        events.push_back ("value " + id);

        if (parameter != nullptr)
            valuesSeen.push_back (parameter->getValue());
    }

    void currentMappingChanged (const juce::String& id) override { events.push_back ("mapping " + id); }
    void modulatorConnectionChanged (const juce::String& id, int index) override
    {
        events.push_back ("modulator " + id + " " + juce::String (index));
    }
    void lockStateChanged (const juce::String& id) override { events.push_back ("lock " + id); }

    HVXParameter* parameter;
    std::vector<juce::String> events;
    std::vector<float> valuesSeen;
};

// Counts what the host is told through JUCE's own parameter listeners.
struct HostListener : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float newValue) override { values.push_back (newValue); }
    void parameterGestureChanged (int, bool) override {}

    std::vector<float> values;
};

class ParameterTest : public ::testing::Test
{
protected:
    varnel::test::FakeProcessorInterface processor;
};
} // namespace

TEST_F (ParameterTest, StartsAtTheDefaultOfItsInitialMapping)
{
    HVXParameter cutoff (&processor, cutoffSpec(), 3);

    EXPECT_EQ (cutoff.getParameterID(), cutoffId);
    EXPECT_EQ (cutoff.getName (100), "Cutoff");
    EXPECT_EQ (cutoff.getVersionHint(), 1);
    EXPECT_EQ (cutoff.getDefinitionIndex(), 3);
    EXPECT_EQ (cutoff.getCurrentMappingIndex(), 0);
    EXPECT_FLOAT_EQ (cutoff.getPlainValue(), 2500.0f);
    EXPECT_NEAR (cutoff.getValue(), 0.69897f, 1.0e-5f);
    EXPECT_NEAR (cutoff.getDefaultValue(), 0.69897f, 1.0e-5f);
    EXPECT_EQ (cutoff.getCurrentValueAsText(), "2.50 kHz");
    EXPECT_TRUE (cutoff.hasValueChangedSinceRead());
    EXPECT_FALSE (cutoff.getConvertValueOnMappingChange());
    EXPECT_TRUE (cutoff.getLastMappingType().isNull());
    EXPECT_EQ (cutoff.getNumSteps(), 2147483647);
    EXPECT_TRUE (cutoff.isAutomatable());
    EXPECT_FALSE (cutoff.isMetaParameter());

    auto spec = resonanceSpec();
    spec.initialMappingIndex = 1;
    HVXParameter resonance (&processor, spec, 4);
    EXPECT_FLOAT_EQ (resonance.getValue(), 0.625f);
    EXPECT_EQ (resonance.getCurrentValueAsText(), "25%");
}

TEST_F (ParameterTest, AValueChangeUpdatesThePlainValueWithoutTellingTheHost)
{
    HVXParameter cutoff (&processor, cutoffSpec(), 3);
    HostListener host;
    cutoff.addListener (&host);
    RecordingListener listener (&cutoff);
    cutoff.addListener (&listener);
    cutoff.clearValueChangedSinceRead();

    cutoff.setValue (0.5f);

    EXPECT_EQ (cutoff.getValue(), 0.5f);
    EXPECT_NEAR (cutoff.getPlainValue(), 632.456f, 0.01f);
    EXPECT_TRUE (cutoff.hasValueChangedSinceRead());
    EXPECT_TRUE (host.values.empty());                                                // setValue is the host's own call
    EXPECT_EQ (listener.events, (std::vector<juce::String> { "value " + cutoffId })); // at once on this thread

    cutoff.setPlainValueNotifyingHost (1000.0f);
    ASSERT_EQ (host.values.size(), 1u);
    EXPECT_NEAR (host.values[0], std::log10 (50.0f) / 3.0f, 1.0e-6f);
    EXPECT_NEAR (cutoff.getPlainValue(), 1000.0f, 0.01f);

    cutoff.removeListener (&host);
    cutoff.removeListener (&listener);
}

TEST_F (ParameterTest, AChangeFromAWorkerReachesListenersLaterOnceEachInOrder)
{
    HVXParameter cutoff (&processor, cutoffSpec(), 3);
    RecordingListener first (&cutoff), second (&cutoff);
    cutoff.addListener (&first);
    cutoff.addListener (&second);

    std::vector<juce::String> callOrder;
    struct OrderSpy : HVXParameter::Listener
    {
        OrderSpy (std::vector<juce::String>& log, juce::String name) : callOrder (log), tag (name) {}
        void valueChanged (const juce::String&) override { callOrder.push_back (tag); }
        std::vector<juce::String>& callOrder;
        juce::String tag;
    } spyA (callOrder, "A"), spyB (callOrder, "B");
    cutoff.addListener (&spyA);
    cutoff.addListener (&spyB);

    std::thread worker ([&] { cutoff.setValue (0.25f); cutoff.setValue (0.75f); });
    worker.join();

    // Stored at once, told later.
    EXPECT_EQ (cutoff.getValue(), 0.75f);
    EXPECT_TRUE (first.events.empty());

    EXPECT_TRUE (varnel::test::pumpMessagesUntil ([&] { return first.events.size() == 2; }, 2000));
    varnel::test::pumpMessages (20);

    EXPECT_EQ (first.events, (std::vector<juce::String> { "value " + cutoffId, "value " + cutoffId }));
    EXPECT_EQ (second.events.size(), 2u);
    EXPECT_EQ (callOrder, (std::vector<juce::String> { "A", "B", "A", "B" }));

    // Each call reads the value as it is when the message runs.
    EXPECT_EQ (first.valuesSeen, (std::vector<float> { 0.75f, 0.75f }));

    for (auto* l : std::initializer_list<HVXParameter::Listener*> { &first, &second, &spyA, &spyB })
        cutoff.removeListener (l);
}

TEST_F (ParameterTest, HostAutomationOffTheMessageThreadAllocatesNothing)
{
    HVXParameter cutoff (&processor, cutoffSpec(), 3);
    RecordingListener listener;
    cutoff.addListener (&listener);

    std::size_t allocations = 1;
    std::thread audio ([&] {
        cutoff.setValue (0.1f);

        varnel::test::ScopedAllocationCounter counter;
        for (int i = 0; i < 64; ++i)
            cutoff.setValue ((float) i / 64.0f);
        allocations = counter.getCount();
    });
    audio.join();

    EXPECT_EQ (allocations, 0u);
    EXPECT_TRUE (varnel::test::pumpMessagesUntil ([&] { return listener.events.size() == 65; }, 2000));
    cutoff.removeListener (&listener);
}

TEST_F (ParameterTest, TheIgnoredListenerIsLeftOut)
{
    HVXParameter cutoff (&processor, cutoffSpec(), 3);
    RecordingListener control, display;
    cutoff.addListener (&control);
    cutoff.addListener (&display);
    cutoff.addListener (&display);

    cutoff.setValueIgnoringListener (0.3f, &control);
    EXPECT_TRUE (control.events.empty());
    EXPECT_EQ (display.events.size(), 1u);

    cutoff.sendModulatorConnectionChangedMessage (2);
    cutoff.sendLockStateChangedMessage();
    EXPECT_EQ (control.events, (std::vector<juce::String> { "modulator " + cutoffId + " 2", "lock " + cutoffId }));

    cutoff.clearValueChangedSinceRead();
    cutoff.sendLockStateChangedMessage();
    EXPECT_FALSE (cutoff.hasValueChangedSinceRead());
    cutoff.sendModulatorConnectionChangedMessage (0);
    EXPECT_TRUE (cutoff.hasValueChangedSinceRead());

    cutoff.removeListener (&control);
    cutoff.setValue (0.4f);
    EXPECT_EQ (control.events.size(), 4u);
    EXPECT_EQ (display.events.size(), 6u);
    cutoff.removeListener (&display);
}

TEST_F (ParameterTest, TextsGoThroughTheCurrentMapping)
{
    // A stepped mapping shows whether a text is snapped.
    HVXParameter stepped (&processor, makeSpec ("Stepped", { percentMapping (0.0, 1.0, 0.5f, 0.1) }), 0);

    EXPECT_EQ (stepped.getText (0.33f, 2), "33%");          // not snapped, and the length is ignored
    EXPECT_FLOAT_EQ (stepped.getValueForText ("33"), 0.3f); // snapped to the interval
    EXPECT_FLOAT_EQ (stepped.getValueForText ("250%"), 1.0f);
    EXPECT_EQ (stepped.getNumSteps(), 11);

    HVXParameter cutoff (&processor, cutoffSpec(), 3);
    EXPECT_EQ (cutoff.getText (0.5f, 1024), "632 Hz");
    EXPECT_NEAR (cutoff.getValueForText ("2.5 kHz"), 0.69897f, 1.0e-5f);
    EXPECT_EQ (cutoff.getValueForText ("1 Hz"), 0.0f);

    cutoff.setCurrentMappingSkipModel (1);
    EXPECT_EQ (cutoff.getNumSteps(), 128);
    EXPECT_EQ (cutoff.getText (60.0f / 127.0f, 1024), "C3");
    EXPECT_FLOAT_EQ (cutoff.getValueForText ("C" + HVXSymbols::sharp + "3"), 61.0f / 127.0f);
    EXPECT_FLOAT_EQ (cutoff.getValueForText ("nonsense"), 0.0f);

    cutoff.setCurrentMappingSkipModel (0);
    EXPECT_EQ (cutoff.getNumSteps(), 2147483647);
}

TEST_F (ParameterTest, MappingSwitchKeepsTheFrequencyWhenConverting)
{
    HVXParameter cutoff (&processor, cutoffSpec(), 3);
    cutoff.setConvertValueOnMappingChange (true);
    HostListener host;
    cutoff.addListener (&host);
    RecordingListener listener;
    cutoff.addListener (&listener);

    cutoff.setPlainValueNotifyingHost (1000.0f);

    // The node selects the mapping its state holds: the first call only records the unit.
    EXPECT_FALSE (cutoff.setCurrentMappingSkipModel (0));
    EXPECT_EQ (cutoff.getLastMappingType(), ConverterTypeIds::hz);
    host.values.clear();
    listener.events.clear();

    EXPECT_TRUE (cutoff.setCurrentMappingSkipModel (1));
    EXPECT_EQ (cutoff.getPlainValue(), 83.0f); // 83.21 snapped to a whole note
    EXPECT_FLOAT_EQ (cutoff.getValue(), 83.0f / 127.0f);
    EXPECT_EQ (cutoff.getCurrentValueAsText(), "B4");
    ASSERT_EQ (host.values.size(), 1u);
    EXPECT_FLOAT_EQ (host.values[0], 83.0f / 127.0f);
    EXPECT_EQ (listener.events,
               (std::vector<juce::String> { "mapping " + cutoffId, "value " + cutoffId }));
    EXPECT_EQ (cutoff.getLastMappingType(), ConverterTypeIds::noteNameToMidiNote);
    EXPECT_EQ (cutoff.getLastPlainValue(), 83.0f);

    // Back to hertz: note 83 is 987.77 Hz.
    cutoff.setCurrentMappingSkipModel (0);
    EXPECT_NEAR (cutoff.getPlainValue(), 987.767f, 0.05f);

    // Note 69 becomes 440 Hz.
    cutoff.setCurrentMappingSkipModel (1);
    cutoff.setPlainValueNotifyingHost (69.0f);
    cutoff.setCurrentMappingSkipModel (0);
    EXPECT_NEAR (cutoff.getPlainValue(), 440.0f, 0.02f);
    EXPECT_EQ (cutoff.getCurrentValueAsText(), "440 Hz");

    // And 440 Hz shows as note 69 again.
    cutoff.setCurrentMappingSkipModel (1);
    EXPECT_EQ (cutoff.getPlainValue(), 69.0f);
    EXPECT_EQ (cutoff.getCurrentValueAsText(), "A3");

    cutoff.removeListener (&host);
    cutoff.removeListener (&listener);
}

TEST_F (ParameterTest, FirstConvertingSwitchOnlyStartsTheMappingMemory)
{
    HVXParameter cutoff (&processor, cutoffSpec(), 3);
    cutoff.setConvertValueOnMappingChange (true);
    cutoff.setPlainValueNotifyingHost (1000.0f);
    const auto before = cutoff.getValue();

    // Nothing is known of the unit shown before, so the position stays and nothing is converted.
    HostListener host;
    cutoff.addListener (&host);
    EXPECT_TRUE (cutoff.setCurrentMappingSkipModel (1));
    EXPECT_EQ (cutoff.getValue(), before);
    EXPECT_TRUE (host.values.empty());
    EXPECT_EQ (cutoff.getLastMappingType(), ConverterTypeIds::noteNameToMidiNote);
    EXPECT_EQ (cutoff.getLastPlainValue(), 127.0f); // the old 1000 Hz, snapped into the note range

    // The plain value is the kept position read in notes (0.566 of 127 is note 72), not a stale
    // 1000 that no note mapping can hold.
    EXPECT_EQ (cutoff.getPlainValue(), 72.0f);
    EXPECT_EQ (cutoff.getCurrentValueAsText(), "C4");

    // From then on the switches convert what was shown: C4 is 523.25 Hz.
    cutoff.setCurrentMappingSkipModel (0);
    EXPECT_NEAR (cutoff.getPlainValue(), 523.251f, 0.05f);
    cutoff.removeListener (&host);
}

TEST_F (ParameterTest, MappingSwitchWithoutConversionKeepsTheNormalisedPosition)
{
    HVXParameter resonance (&processor, resonanceSpec(), 4);
    HostListener host;
    resonance.addListener (&host);
    RecordingListener listener;
    resonance.addListener (&listener);

    EXPECT_TRUE (resonance.setCurrentMappingSkipModel (1));
    EXPECT_FLOAT_EQ (resonance.getValue(), 0.25f);
    EXPECT_FLOAT_EQ (resonance.getPlainValue(), -0.5f);
    EXPECT_EQ (resonance.getCurrentValueAsText(), "-50%");
    EXPECT_EQ (host.values.size(), 1u);
    EXPECT_EQ (resonance.getLastMappingType(), juce::Identifier ("Percent"));
    EXPECT_FLOAT_EQ (resonance.getLastPlainValue(), -0.5f);

    // The same index again: nobody is told and the value stays.
    listener.events.clear();
    EXPECT_FALSE (resonance.setCurrentMappingSkipModel (1));
    EXPECT_TRUE (listener.events.empty());
    EXPECT_FLOAT_EQ (resonance.getPlainValue(), -0.5f);

    // Indices outside the list are clamped.
    EXPECT_TRUE (resonance.setCurrentMappingSkipModel (-3));
    EXPECT_EQ (resonance.getCurrentMappingIndex(), 0);
    EXPECT_TRUE (resonance.setCurrentMappingSkipModel (5));
    EXPECT_EQ (resonance.getCurrentMappingIndex(), 1);

    resonance.removeListener (&host);
    resonance.removeListener (&listener);
}

// A switch that lands on a chosen value: the listeners and the host hear the one value, never
// the position the switch would have kept, and the ramp starts at it.
TEST_F (ParameterTest, MappingSwitchLandingOnAValueSetsItInTheSameStep)
{
    HVXParameter resonance (&processor, resonanceSpec(), 4);
    HostListener host;
    resonance.addListener (&host);
    RecordingListener listener (&resonance);
    resonance.addListener (&listener);

    EXPECT_TRUE (resonance.setCurrentMappingWithPlainValue (1, 0.25f));
    EXPECT_EQ (resonance.getCurrentMappingIndex(), 1);
    EXPECT_FLOAT_EQ (resonance.getPlainValue(), 0.25f);
    EXPECT_FLOAT_EQ (resonance.getValue(), 0.625f);
    EXPECT_EQ (host.values, (std::vector<float> { 0.625f }));
    EXPECT_FLOAT_EQ (resonance.getRamp().skip (0), 0.625f);
    EXPECT_FLOAT_EQ (resonance.getLastPlainValue(), 0.25f);

    varnel::test::pumpMessages (20);
    EXPECT_EQ (listener.valuesSeen, (std::vector<float> { 0.625f }));

    // Outside the new mapping's range it is snapped; the mapping in force changes nothing.
    EXPECT_TRUE (resonance.setCurrentMappingWithPlainValue (0, -0.5f));
    EXPECT_FLOAT_EQ (resonance.getPlainValue(), 0.0f);
    EXPECT_FALSE (resonance.setCurrentMappingWithPlainValue (0, 0.8f));
    EXPECT_FLOAT_EQ (resonance.getPlainValue(), 0.0f);

    // A value that is not a number leaves the switch's own rule: the position stays.
    resonance.setPlainValueNotifyingHost (0.5f);
    EXPECT_TRUE (resonance.setCurrentMappingWithPlainValue (1, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FLOAT_EQ (resonance.getPlainValue(), 0.0f);
    EXPECT_FLOAT_EQ (resonance.getValue(), 0.5f);

    resonance.removeListener (&host);
    resonance.removeListener (&listener);
}

TEST_F (ParameterTest, RateLikeSwitchesUseTheHostTempo)
{
    auto timeMapping = percentMapping (0.001, 10.0, 0.5f);
    timeMapping.conversionType = ConverterTypeIds::time;
    auto syncMapping = percentMapping (0.0, 30.0, 15.0f, 1.0);
    syncMapping.conversionType = ConverterTypeIds::syncRate;
    auto frequencyMapping = hzMapping (2.0f);

    HVXParameter rate (&processor, makeSpec ("Rate", { timeMapping, syncMapping, frequencyMapping }), 0);
    rate.setConvertValueOnMappingChange (true);
    processor.hostBpm = 120.0f;

    rate.setCurrentMappingSkipModel (0); // records "Time"
    rate.setPlainValueNotifyingHost (0.75f);

    rate.setCurrentMappingSkipModel (1); // 0.75 s at 120 bpm is a dotted half beat: entry 17
    EXPECT_EQ (rate.getPlainValue(), 17.0f);

    processor.hostBpm = 60.0f;
    rate.setCurrentMappingSkipModel (0); // entry 17 at 60 bpm lasts 1.5 s
    EXPECT_NEAR (rate.getPlainValue(), 1.5f, 1.0e-5f);

    rate.setCurrentMappingSkipModel (2); // a period of 1.5 s is 0.667 Hz, clamped to the range
    EXPECT_NEAR (rate.getPlainValue(), 20.0f, 1.0e-3f);
}

TEST_F (ParameterTest, RampFollowsValueChangesAndIsReadPerBlock)
{
    HVXParameter cutoff (&processor, cutoffSpec(), 3);
    auto& ramp = cutoff.getRamp();

    // The audio thread owns the ramp: a value change is a request that its next read takes.
    const auto takeChanges = [&] { ramp.skip (0); };

    // Before the node prepares there is no ramp length: values jump.
    cutoff.setValue (0.2f);
    EXPECT_EQ (ramp.getCurrentValue(), 0.0f);
    takeChanges();
    EXPECT_EQ (ramp.getCurrentValue(), 0.2f);
    EXPECT_FALSE (ramp.isSmoothing());

    // One host block of 512 samples at 44.1 kHz, measured in single precision, is 511 steps.
    ramp.reset (44100.0, (double) (512.0f / 44100.0f));
    EXPECT_EQ (ramp.getStepsToTarget(), 511);

    cutoff.setValue (0.7f);
    takeChanges();
    EXPECT_TRUE (ramp.isSmoothing());
    EXPECT_EQ (ramp.getCountdown(), 511);

    // Reading without advancing gives the plain value of where the ramp stands.
    EXPECT_NEAR (cutoff.getSmoothedValue (0), 20.0f * std::pow (1000.0f, 0.2f), 0.01f);
    EXPECT_EQ (ramp.getCountdown(), 511);

    cutoff.getSmoothedValue (100);
    EXPECT_EQ (ramp.getCountdown(), 411);
    EXPECT_NEAR (ramp.getCurrentValue(), 0.2f + 100.0f * 0.5f / 511.0f, 1.0e-6f);

    // The same value again neither restarts nor lengthens the ramp.
    cutoff.setValue (0.7f);
    takeChanges();
    EXPECT_EQ (ramp.getCountdown(), 411);

    // A count at least the countdown lands on the target.
    EXPECT_NEAR (cutoff.getSmoothedValue (1000), 20.0f * std::pow (1000.0f, 0.7f), 0.05f);
    EXPECT_FALSE (ramp.isSmoothing());
    EXPECT_EQ (ramp.getCurrentValue(), 0.7f);

    // Switching the mapping ends the ramp at the present value.
    cutoff.setValue (0.1f);
    cutoff.setCurrentMappingSkipModel (1);
    takeChanges();
    EXPECT_FALSE (ramp.isSmoothing());
    EXPECT_EQ (ramp.getCurrentValue(), cutoff.getValue());
}

TEST_F (ParameterTest, RampTreatsApproximatelyEqualTargetsAsEqual)
{
    constexpr auto eps = std::numeric_limits<float>::epsilon();
    constexpr auto tiny = std::numeric_limits<float>::min();

    const struct
    {
        float target, next;
        bool restarts;
    } cases[] = {
        { 0.5f, 0.5f, false },
        { 0.5f, 0.5f + 0.5f * eps, false }, // within the relative tolerance
        { 0.5f, 0.5f + 2.0f * eps, true },
        { 0.0f, tiny, false }, // within the absolute tolerance
        { 0.0f, 4.0f * tiny, true },
        { 1.0f, std::nextafter (1.0f, 0.0f), false },
        { 0.25f, 0.75f, true },
    };

    for (const auto& c : cases)
    {
        HVXParameter parameter (&processor, resonanceSpec(), 4);
        parameter.getRamp().reset (48000.0, 0.01);
        parameter.getRamp().setCurrentAndTargetValue (c.target);

        parameter.setValue (c.next);
        parameter.getRamp().skip (0);
        EXPECT_EQ (parameter.getRamp().isSmoothing(), c.restarts) << c.target << " -> " << c.next;
        EXPECT_EQ (parameter.getValue(), c.next); // the value itself is always stored
    }
}

TEST_F (ParameterTest, ValueCallbackSeesThePlainValueWhileEnabled)
{
    HVXParameter cutoff (&processor, cutoffSpec(), 3);
    std::vector<float> seen;
    cutoff.setValueCallback ([&] (float plain) { seen.push_back (plain); });

    cutoff.setValue (0.0f);
    cutoff.setValueCallbackEnabled (false);
    cutoff.setValue (1.0f);
    cutoff.setValueCallbackEnabled (true);
    cutoff.setValue (1.0f);

    EXPECT_EQ (seen, (std::vector<float> { 20.0f, 20000.0f }));
}

TEST_F (ParameterTest, NotificationsPendingWhenTheParameterGoesCallNobody)
{
    varnel::test::TempDataRoot dataRoot;
    RecordingListener listener;

    {
        HVXParameter cutoff (&processor, cutoffSpec(), 3);
        cutoff.addListener (&listener);

        std::thread worker ([&] { cutoff.setValue (0.5f); });
        worker.join();
    }

    varnel::test::pumpMessages (50);
    EXPECT_TRUE (listener.events.empty());
    EXPECT_TRUE (HVXLogFile::getLogFile().loadFileAsString().contains ("attempted list call after deletion"));
}

TEST_F (ParameterTest, AutomationRampReadsAndMappingSwitchesMayOverlap)
{
    HVXParameter cutoff (&processor, cutoffSpec(), 3);
    cutoff.setConvertValueOnMappingChange (true);
    cutoff.getRamp().reset (44100.0, 0.01);
    RecordingListener listener (&cutoff);
    cutoff.addListener (&listener);

    std::atomic<bool> stop { false };
    std::atomic<int> outOfRange { 0 };

    // The host automates and the node reads ramped values on the audio thread...
    std::thread audio ([&] {
        for (int block = 0; ! stop; ++block)
        {
            cutoff.setValue ((float) (block % 100) / 99.0f);

            const auto plain = cutoff.getSmoothedValue (64);
            if (! (plain >= 0.0f && plain <= 20000.0f))
                ++outOfRange;

            cutoff.clearValueChangedSinceRead();

            // One change per block at an audio thread's pace: an unpaced loop would post faster than
            // any host automates and bury the message thread under its own backlog.
            std::this_thread::sleep_for (std::chrono::microseconds (100));
        }
    });

    // ...while the message thread switches between hertz and notes and delivers notifications.
    for (int i = 0; i < 200; ++i)
    {
        cutoff.setCurrentMappingSkipModel (i % 2);
        varnel::test::pumpMessages (1);
    }

    stop = true;
    audio.join();
    varnel::test::pumpMessages (20);

    EXPECT_EQ (outOfRange.load(), 0);
    EXPECT_FALSE (listener.events.empty());
    cutoff.removeListener (&listener);
}

// A block read never pairs a value with a mapping it does not belong to: read from inside the
// switch (the value callback runs between the mapping's change and the ramp's jump, where a block
// on another thread may land) it answers nothing, and the first read after the switch has ended
// answers the new mapping with the value converted for it. Without a switch the read is the ramp's.
TEST_F (ParameterTest, ABlockReadDuringAMappingSwitchAnswersNothingAndTheNextReadThePair)
{
    HVXParameter cutoff (&processor, cutoffSpec(), 3);
    cutoff.setConvertValueOnMappingChange (true);
    cutoff.getRamp().reset (44100.0, 0.01);
    cutoff.setPlainValueNotifyingHost (1000.0f);
    cutoff.setCurrentMappingSkipModel (0);

    const auto before = cutoff.readSmoothedValueForBlock (512);
    ASSERT_TRUE (before.has_value());
    EXPECT_EQ (before->mappingIndex, 0);
    EXPECT_NEAR (before->plainValue, 1000.0f, 0.5f);

    std::vector<bool> readsInsideTheSwitch;
    cutoff.setValueCallback ([&] (float) { readsInsideTheSwitch.push_back (cutoff.readSmoothedValueForBlock (64).has_value()); });

    ASSERT_TRUE (cutoff.setCurrentMappingSkipModel (1));
    EXPECT_EQ (readsInsideTheSwitch, std::vector<bool> { false });

    const auto after = cutoff.readSmoothedValueForBlock (0);
    ASSERT_TRUE (after.has_value());
    EXPECT_EQ (after->mappingIndex, 1);
    EXPECT_EQ (after->plainValue, 83.0f);

    // Ordinary value changes carry on as reads of the ramp.
    readsInsideTheSwitch.clear();
    cutoff.setPlainValueNotifyingHost (60.0f);
    EXPECT_EQ (readsInsideTheSwitch, std::vector<bool> { true });
    cutoff.setValueCallback (nullptr);
}
