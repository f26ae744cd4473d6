/*
 * Holds a host parameter's value in two forms, the 0..1 position and the plain value in the
 * current mapping's units. Values from the host, from controls and from storage meet in
 * applyValue, which stores both forms, sets the smoother's target, runs the callback and tells the
 * listeners. A mapping switch changes the units, then keeps either the position or the rate it
 * stood for, and remembers unit and value for the next switch. A sequence counter, odd during a
 * switch, lets block reads discard a value taken across it.
 */
#include "params/HVXParameter.h"

#include "foundation/HVXPitch.h"
#include "foundation/HVXSharedVocabulary.h"
#include "params/HVXTempoConversions.h"
#include "params/HVXTextToValue_Percent.h"
#include "foundation/HVXProcessorInterface.h"

#include <cmath>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

// The host tempo until a processor reports one.
constexpr float defaultHostBpm = 120.0f;

// Every parameter needs at least one mapping to convert through. A definition without any (a
// programming error) gets a plain 0..1 mapping, so that the host still sees a working parameter.
HVXParameterSpec withUsableMappings (HVXParameterSpec definition)
{
    jassert (! definition.mappings.empty());

    if (definition.mappings.empty())
    {
        HVXParameterMapping plain;
        plain.declaredRange = { 0.0f, 1.0f, 0.0f, 1.0f };
        plain.setConverter (createConverterFunctor<HVXTextToValue_Percent> (plain.normalisableRange));
        definition.mappings.push_back (plain);
    }

    // An initial index outside the list is pulled to the nearest end: with 3 mappings, 5 becomes
    // 2. The list must be filled first, since an empty one would give an upper limit of -1.
    definition.initialMappingIndex = juce::jlimit (0, (int) definition.mappings.size() - 1,
                                                   definition.initialMappingIndex);
    return definition;
}

float noteOfFrequency (double frequency)
{
    return (float) HVXPitch::hzToNote (frequency);
}
} // namespace

HVXParameter::HVXParameter (HVXProcessorInterface* processor, const HVXParameterSpec& definitionToUse,
                            int definitionIndexToUse)
    : juce::AudioProcessorParameterWithID ({ definitionToUse.parameterId, definitionToUse.versionHint },
                                           definitionToUse.hostVisibleName),
      HVXProcessorAccess (processor),
      definitionIndex (definitionIndexToUse),
      definition (withUsableMappings (definitionToUse))
{
    currentMapping.store (definition.initialMappingIndex, relaxed);

    const auto& mapping = getCurrentMapping();
    plainValue.store (mapping.defaultValue, relaxed);
    normalisedValue.store (mapping.convertTo0to1 (mapping.defaultValue), relaxed);

    // Listeners read the value and mapping when called, so after changes that did not fit the
    // queue, one call of each brings every listener up to date.
    listeners.setCatchUpCall ([id = paramID] (Listener& l) {
        l.currentMappingChanged (id);
        l.valueChanged (id);
    });
}

HVXParameter::~HVXParameter() = default;

//==============================================================================
float HVXParameter::getValue() const
{
    return normalisedValue.load (relaxed);
}

void HVXParameter::setValue (float newNormalisedValue)
{
    setValueIgnoringListener (newNormalisedValue, nullptr);
}

float HVXParameter::getDefaultValue() const
{
    const auto& mapping = getCurrentMapping();
    return mapping.convertTo0to1 (mapping.defaultValue);
}

int HVXParameter::getNumSteps() const
{
    // Both ends of a stepped range count, hence the added 1: 0 to 12 in steps of 1 gives 13. An
    // interval of 0 means a continuous range, reported with JUCE's default count.
    const auto& range = getCurrentMapping().normalisableRange;

    if (range.interval > 0.0)
        return (int) ((range.end - range.start) / range.interval) + 1;

    return juce::AudioProcessor::getDefaultNumParameterSteps();
}

juce::String HVXParameter::getText (float value, int) const
{
    const auto& mapping = getCurrentMapping();
    return mapping.valueToText (mapping.convertFrom0to1 (value), true);
}

float HVXParameter::getValueForText (const juce::String& text) const
{
    const auto& mapping = getCurrentMapping();
    return mapping.convertTo0to1 (mapping.snapToLegalValue (mapping.textToValue (text)));
}

//==============================================================================
void HVXParameter::setValueIgnoringListener (float newNormalisedValue, Listener* listenerToIgnore)
{
    // A host may send NaN or an infinity (a broken automation lane, a script): it would reach the
    // engines' states and keep every later sample non-finite. The parameter keeps its last value.
    if (! std::isfinite (newNormalisedValue))
        return;

    const auto& mapping = getCurrentMapping();
    // Only the plain value is snapped; the position is kept as sent, so the host reads back what
    // it wrote. On a linear 0 to 10 mapping with steps of 1, 0.34 stays 0.34 while the plain value
    // becomes 3.
    applyValue (newNormalisedValue, mapping.snapToLegalValue (mapping.convertFrom0to1 (newNormalisedValue)), listenerToIgnore);
}

void HVXParameter::setValueFromStoredPlain (float storedPlainValue, std::optional<float> storedNormalisedValue)
{
    if (! std::isfinite (storedPlainValue))
        return;

    const auto& mapping = getCurrentMapping();
    const auto legalPlainValue = mapping.snapToLegalValue (storedPlainValue);
    applyValue (storedNormalisedValue.value_or (mapping.convertTo0to1 (legalPlainValue)), legalPlainValue, nullptr);
}

// Both forms are stored before the callback and the listeners run, so either can read the new
// state. The callback runs at once on the calling thread, which may be the host's audio thread.
void HVXParameter::applyValue (float newNormalisedValue, float newPlainValue, Listener* listenerToIgnore)
{
    normalisedValue.store (newNormalisedValue, relaxed);
    plainValue.store (newPlainValue, relaxed);

    smoothedValue.setTargetValue (newNormalisedValue);

    if (valueCallback != nullptr && valueCallbackEnabled.load (relaxed))
        valueCallback (newPlainValue);

    notifyValueChanged (listenerToIgnore);
    valueChangedSinceRead.store (true, relaxed);
}

// The first call updates this object and its own listeners; the second tells the host without
// setting the value again. The plain value makes a round trip through the position, so what is
// stored is snapped to the current mapping.
void HVXParameter::setPlainValueNotifyingHost (float newPlainValue)
{
    const auto newNormalisedValue = getCurrentMapping().convertTo0to1 (newPlainValue);
    setValueIgnoringListener (newNormalisedValue, nullptr);
    sendValueChangedMessageToListeners (newNormalisedValue);
}

// Each call moves the ramp on by numSamples, so it must not be called twice for the same block.
// The ramp runs on the position and is converted to plain units afterwards.
float HVXParameter::getSmoothedValue (int numSamples)
{
    const auto reached = smoothedValue.skip (numSamples);
    const auto& mapping = getCurrentMapping();
    return mapping.snapToLegalValue (mapping.convertFrom0to1 (reached));
}

// The counter is read before and after the value and index. An odd or changed count means that a
// switch overlapped the read, and nothing is returned, so that the caller can keep its last pair.
// After a changed count the ramp has already moved on.
std::optional<HVXParameter::BlockRead> HVXParameter::readSmoothedValueForBlock (int numSamples) noexcept
{
    const auto before = mappingSwitchSequence.load (std::memory_order_acquire);

    if ((before & 1u) != 0)
        return std::nullopt;

    const auto index = getCurrentMappingIndex();
    const auto reached = smoothedValue.skip (numSamples);
    std::atomic_thread_fence (std::memory_order_acquire);

    if (mappingSwitchSequence.load (relaxed) != before)
        return std::nullopt;

    const auto& mapping = getMapping (index);
    return BlockRead { mapping.snapToLegalValue (mapping.convertFrom0to1 (reached)), index };
}

bool HVXParameter::setCurrentMappingSkipModel (int mappingIndex)
{
    return switchMapping (mappingIndex, std::nullopt);
}

bool HVXParameter::setCurrentMappingWithPlainValue (int mappingIndex, float plainValueAfterSwitch)
{
    if (! std::isfinite (plainValueAfterSwitch))
        return switchMapping (mappingIndex, std::nullopt);

    return switchMapping (mappingIndex, plainValueAfterSwitch);
}

bool HVXParameter::switchMapping (int mappingIndex, std::optional<float> plainValueAfterSwitch)
{
    const auto index = juce::jlimit (0, getNumMappings() - 1, mappingIndex);
    const auto& newMapping = getMapping (index);

    if (index == getCurrentMappingIndex())
    {
        // Naming the mapping already in use changes no value but records its unit, so the next
        // real switch has a unit to convert from and is not taken for the first.
        mappingMemory.lastMappingType = newMapping.conversionType;
        return false;
    }

    // The audio thread reads value and mapping as a pair: it sees the switch in progress (odd) and
    // keeps its previous pair until the switch has ended (even again).
    const auto switchStart = mappingSwitchSequence.load (relaxed);
    // The count goes, say, from 4 to 5 here and to 6 at the end. The fence keeps the writes below
    // from becoming visible ahead of the odd count.
    mappingSwitchSequence.store (switchStart + 1, relaxed);
    std::atomic_thread_fence (std::memory_order_release);

    // The index must change before the value is set, because the setters below convert through the
    // current mapping.
    currentMapping.store (index, relaxed);
    listeners.callExcludingOnMessageThread (nullptr, [id = paramID] (Listener& l) { l.currentMappingChanged (id); });

    if (plainValueAfterSwitch.has_value())
    {
        const auto x = newMapping.snapToLegalValue (*plainValueAfterSwitch);
        setPlainValueNotifyingHost (x);
        mappingMemory.lastMappingType = newMapping.conversionType;
        mappingMemory.lastPlainValue = x;
    }
    else
    {
        applyMappingRule (newMapping);
    }

    // The ramp jumps to the final position; gliding on from the old one would pass through values
    // of the new mapping that nobody set.
    smoothedValue.setCurrentAndTargetValue (getValue());
    mappingSwitchSequence.store (switchStart + 2, std::memory_order_release);
    return true;
}

// Needs the new mapping to be current already. The position stays and is read in the new units,
// unless conversion is on and the remembered and new units differ and are both rate-like; then the
// plain value is converted and the position follows it.
void HVXParameter::applyMappingRule (const HVXParameterMapping& newMapping)
{
    const auto& newType = newMapping.conversionType;
    const auto value = getValue();

    if (! getConvertValueOnMappingChange())
    {
        const auto x = newMapping.snapToLegalValue (newMapping.convertFrom0to1 (value));
        setPlainValueNotifyingHost (x);
        mappingMemory.lastMappingType = newType;
        mappingMemory.lastPlainValue = x;
        return;
    }

    // The value as the user saw it under the previous mapping; it is not recomputed until the
    // value changes.
    mappingMemory.lastPlainValue = getPlainValue();

    if (newType == mappingMemory.lastMappingType)
    {
        // The same unit as last time: nothing to convert, the position stays.
        refreshPlainValue();
    }
    else if (mappingMemory.lastMappingType.isNull())
    {
        // The first switch knows nothing of the unit shown before: it only starts the memory,
        // and the position stays.
        mappingMemory.lastMappingType = newType;
        mappingMemory.lastPlainValue = newMapping.snapToLegalValue (mappingMemory.lastPlainValue);
        refreshPlainValue();
    }
    else
    {
        // Unless both units are rate-like, the position on the control stays.
        auto x = newMapping.convertFrom0to1 (value);

        // x already holds the kept position in the new units, and is passed along as the answer
        // for pairs that have no conversion.
        if (hvx::isRateLikeMappingType (newType) && hvx::isRateLikeMappingType (mappingMemory.lastMappingType))
            x = convertPlainValueBetweenRates (mappingMemory.lastPlainValue, mappingMemory.lastMappingType, newType, x);

        x = newMapping.snapToLegalValue (x);
        setPlainValueNotifyingHost (x);
        mappingMemory.lastMappingType = newType;
        mappingMemory.lastPlainValue = x;
    }
}

// Takes p in the previous unit and answers in the new one. Time and frequency targets are settled
// first, through the period in seconds, whatever the source: 0.25 s becomes 4 Hz. The other
// targets are reached only from time or frequency. keptPosition is a plain value in the new
// mapping's units, not a 0..1 position.
float HVXParameter::convertPlainValueBetweenRates (float p, const juce::Identifier& previousType,
                                                   const juce::Identifier& newType, float keptPosition) const
{
    using namespace ConverterTypeIds;

    const auto bpm = getHostBpm();

    if (newType == ConverterTypeIds::time)
        return (float) hvx::convertValueByType (p, previousType, bpm);

    if (newType == hz)
        return (float) (1.0 / hvx::convertValueByType (p, previousType, bpm));

    if (previousType == ConverterTypeIds::time)
    {
        if (newType == noteNameToMidiNote)
            return noteOfFrequency (1.0 / (double) p);

        return (float) hvx::nearestTempoSyncIndex (p, newType.toString(), bpm);
    }

    if (previousType == hz)
    {
        if (newType == noteNameToMidiNote)
            return noteOfFrequency ((double) p);

        // Tempo-sync entries are searched by period, so the frequency is inverted first: 2 Hz is
        // looked up as 0.5 s.
        return (float) hvx::nearestTempoSyncIndex (1.0f / p, newType.toString(), bpm);
    }

    // Between other rate-like units the position on the control stays.
    return keptPosition;
}

// The changed flag is raised although the value is the same, so that a reader of the flag also
// notices the connection change. The id and index are copied because the call may run later on the
// message thread.
void HVXParameter::sendModulatorConnectionChangedMessage (int modulatorIndex)
{
    listeners.callExcludingOnMessageThread (nullptr, [id = paramID, modulatorIndex] (Listener& l) { l.modulatorConnectionChanged (id, modulatorIndex); });
    valueChangedSinceRead.store (true, relaxed);
}

void HVXParameter::sendLockStateChangedMessage()
{
    listeners.callExcludingOnMessageThread (nullptr, [id = paramID] (Listener& l) { l.lockStateChanged (id); });
}

void HVXParameter::addListener (Listener* listener)
{
    listeners.add (listener);
}

void HVXParameter::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

//==============================================================================
const HVXParameterMapping& HVXParameter::getCurrentMapping() const noexcept
{
    return getMapping (getCurrentMappingIndex());
}

// An index out of range gives the nearest mapping instead of reading outside the list. This relies
// on withUsableMappings having left at least one entry.
const HVXParameterMapping& HVXParameter::getMapping (int mappingIndex) const noexcept
{
    return definition.mappings[(size_t) juce::jlimit (0, getNumMappings() - 1, mappingIndex)];
}

bool HVXParameter::getConvertValueOnMappingChange() const noexcept
{
    return convertValueOnMappingChange.load (relaxed);
}

void HVXParameter::setConvertValueOnMappingChange (bool shouldConvert) noexcept
{
    convertValueOnMappingChange.store (shouldConvert, relaxed);
}

// Install the callback while no other thread can be setting a value, since applyValue calls it on
// the setter's thread without a lock.
void HVXParameter::setValueCallback (std::function<void (float)> callback)
{
    valueCallback = std::move (callback);
}

// Values set while the callback is off are still stored and announced, but switching it on again
// does not deliver them.
void HVXParameter::setValueCallbackEnabled (bool shouldBeEnabled) noexcept
{
    valueCallbackEnabled.store (shouldBeEnabled, relaxed);
}

void HVXParameter::refreshPlainValue()
{
    // Where a switch keeps the normalised value, the plain value must follow it into the new
    // mapping's units: the controls show it, and the next converting switch starts from it.
    const auto& mapping = getCurrentMapping();
    plainValue.store (mapping.snapToLegalValue (mapping.convertFrom0to1 (getValue())), relaxed);
}

float HVXParameter::getHostBpm() const
{
    if (auto* processor = getProcessorInterface())
        return processor->getHostBpm();

    return defaultHostBpm;
}

void HVXParameter::notifyValueChanged (Listener* listenerToIgnore)
{
    listeners.callExcludingOnMessageThread (listenerToIgnore, [id = paramID] (Listener& l) { l.valueChanged (id); });
}
