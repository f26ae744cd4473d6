#pragma once

#include "params/HVXParameterRamp.h"
#include "params/HVXParameterSpec.h"
#include "params/HVXSafeListenerList.h"
#include "foundation/HVXProcessorAccess.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

// The host parameter of the system. The host sees an ordinary parameter with a normalised value
// 0..1; the rest of the system also reads its plain value in the units of the current value
// mapping, switches between its mappings, reads it ramped over a block on the audio thread, and
// follows it through HVXParameter::Listener.
//
// Values may be set on any thread (host automation arrives on the audio thread); listeners are
// always called on the message thread, once per change (or, should a flood of changes outrun the
// message thread, once more with "all changed" after the ones that fitted its queue). The fields read across threads are relaxed
// atomics: a reader may see a value one change old, never a torn one.
class HVXParameter : public juce::AudioProcessorParameterWithID,
                     public HVXProcessorAccess
{
public:
    // Everything that follows a parameter. Each call passes the parameter's identifier, never the
    // value: a listener reads the value from the parameter when it is called, so a listener bound to
    // several parameters tells them apart by the identifier.
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void valueChanged (const juce::String& parameterId) = 0;
        virtual void currentMappingChanged (const juce::String& parameterId) { juce::ignoreUnused (parameterId); }
        virtual void modulatorConnectionChanged (const juce::String& parameterId, int modulatorIndex)
        {
            juce::ignoreUnused (parameterId, modulatorIndex);
        }
        virtual void lockStateChanged (const juce::String& parameterId) { juce::ignoreUnused (parameterId); }
    };

    // Builds the parameter from its definition: the current mapping is the definition's initial
    // mapping and the value its default. `definitionIndex` is the definition's index in its node's
    // table, which is also the order in which the parameters are added to the processor.
    HVXParameter (HVXProcessorInterface* processor, const HVXParameterSpec& definition, int definitionIndex);
    ~HVXParameter() override;

    //==============================================================================
    float getValue() const override;
    void setValue (float newNormalisedValue) override;
    float getDefaultValue() const override;
    int getNumSteps() const override;

    // The text of a normalised value through the current mapping, with its unit. The value is not
    // snapped: a host's display of an in-between position shows where it is.
    juce::String getText (float normalisedValue, int maximumStringLength) const override;

    // The normalised value of a text through the current mapping, snapped to a legal value.
    float getValueForText (const juce::String& text) const override;

    //==============================================================================
    // Sets the normalised value and tells every listener but `listenerToIgnore` (which may be null).
    // The host is not told: that is setPlainValueNotifyingHost's business. A value that is not
    // finite is ignored: the parameter keeps its last value.
    void setValueIgnoringListener (float newNormalisedValue, Listener* listenerToIgnore);

    // Sets the value that a stored plain value of the current mapping stands for, telling the
    // listeners but not the host, and keeps that plain value as it was stored (snapped to a legal
    // value) instead of recomputing it from the normalised float, which can differ in the last bits
    // (0 dB would come back as -1.4e-6 dB): a state that is restored and saved again then says
    // what it said before. The normalised value is `storedNormalisedValue` when given (the caller
    // has checked that it stands for the same plain value), else the plain value's.
    void setValueFromStoredPlain (float storedPlainValue, std::optional<float> storedNormalisedValue = std::nullopt);

    // Sets the value from a plain value of the current mapping and tells the listeners and the host.
    // A control that drags the value brackets this with the host's change gestures.
    void setPlainValueNotifyingHost (float newPlainValue);

    // Advances the ramp by `numSamples` (0 reads without advancing) and answers the plain value of
    // the normalised value reached, snapped to a legal value of the current mapping.
    float getSmoothedValue (int numSamples);

    // A block's read: the plain value the ramp reached and the mapping it is a value of.
    struct BlockRead
    {
        float plainValue = 0.0f;
        int mappingIndex = 0;
    };

    // Audio thread: getSmoothedValue for a block, taken together with its mapping. A mapping switch
    // changes the mapping, the value and the ramp one after another on another thread, and the
    // audio thread must neither wait for it nor read a value under a mapping it does not belong to:
    // while a switch is in progress, or when one overlapped the read, this answers nothing (and
    // leaves the ramp alone or lets the switch's final jump correct it), and the caller keeps its
    // previous block's read, which the switch's end replaces at the next block.
    std::optional<BlockRead> readSmoothedValueForBlock (int numSamples) noexcept;

    // Switches the current mapping without writing it to the node's state; an index outside the
    // mapping list is clamped. With convertValueOnMappingChange set, a switch between rate-like
    // units keeps what the user hears (1000 Hz becomes note 83); otherwise the normalised
    // position stays. Answers whether the mapping changed.
    bool setCurrentMappingSkipModel (int mappingIndex);

    // setCurrentMappingSkipModel that lands on `plainValueAfterSwitch` of the new mapping (snapped
    // to a legal value) instead of the value the switch's own rule gives. The audio thread reads
    // the mapping and this value as one pair, never the rule's value in between, and the ramp
    // starts at it. A value that is not finite leaves the rule's value. Nothing changes when the
    // mapping is already current. Answers whether the mapping changed.
    bool setCurrentMappingWithPlainValue (int mappingIndex, float plainValueAfterSwitch);

    void sendModulatorConnectionChangedMessage (int modulatorIndex);
    void sendLockStateChangedMessage();

    // Listeners are added and removed on the message thread; a listener removes itself before it is
    // destroyed. Adding a listener twice adds it once.
    void addListener (Listener* listener);
    void removeListener (Listener* listener);
    using juce::AudioProcessorParameter::addListener;
    using juce::AudioProcessorParameter::removeListener;

    //==============================================================================
    float getPlainValue() const noexcept { return plainValue.load (std::memory_order_relaxed); }
    int getCurrentMappingIndex() const noexcept { return currentMapping.load (std::memory_order_relaxed); }
    const HVXParameterMapping& getCurrentMapping() const noexcept;
    const HVXParameterMapping& getMapping (int mappingIndex) const noexcept;
    int getNumMappings() const noexcept { return (int) definition.mappings.size(); }
    const HVXParameterSpec& getDefinition() const noexcept { return definition; }
    int getDefinitionIndex() const noexcept { return definitionIndex; }

    // Set by every value change and modulator-connection change; the node that reads the parameter
    // clears it.
    bool hasValueChangedSinceRead() const noexcept { return valueChangedSinceRead.load (std::memory_order_relaxed); }
    void clearValueChangedSinceRead() noexcept { valueChangedSinceRead.store (false, std::memory_order_relaxed); }

    bool getConvertValueOnMappingChange() const noexcept;
    void setConvertValueOnMappingChange (bool shouldConvert) noexcept;

    // An optional hook called with the new plain value on every value change, on the thread that
    // made the change, while enabled. Set it before the parameter is in use.
    void setValueCallback (std::function<void (float plainValue)> callback);
    void setValueCallbackEnabled (bool shouldBeEnabled) noexcept;

    // The ramp of the normalised value; the node sets its length when it prepares.
    HVXParameterRamp& getRamp() noexcept { return smoothedValue; }

    // What the last mapping switch remembered.
    const juce::Identifier& getLastMappingType() const noexcept { return mappingMemory.lastMappingType; }
    float getLastPlainValue() const noexcept { return mappingMemory.lastPlainValue; }

private:
    struct MappingMemory
    {
        juce::Identifier lastMappingType;
        float lastPlainValue = 0.0f;
    };

    bool switchMapping (int mappingIndex, std::optional<float> plainValueAfterSwitch);
    void applyMappingRule (const HVXParameterMapping& newMapping);
    float convertPlainValueBetweenRates (float previousPlainValue, const juce::Identifier& previousType,
                                         const juce::Identifier& newType, float keptPosition) const;
    void refreshPlainValue();
    void applyValue (float newNormalisedValue, float newPlainValue, Listener* listenerToIgnore);
    float getHostBpm() const;
    void notifyValueChanged (Listener* listenerToIgnore);

    std::atomic<bool> valueCallbackEnabled { true };
    const int definitionIndex;
    std::atomic<float> plainValue { 0.0f };
    std::atomic<float> normalisedValue { 0.0f };
    std::atomic<int> currentMapping { 0 };
    // Odd while setCurrentMappingSkipModel changes the mapping, the value and the ramp.
    std::atomic<std::uint32_t> mappingSwitchSequence { 0 };
    const HVXParameterSpec definition;
    std::atomic<bool> valueChangedSinceRead { true };
    std::atomic<bool> convertValueOnMappingChange { false };
    HVXParameterRamp smoothedValue;
    std::function<void (float)> valueCallback;
    HVXSafeListenerList<Listener> listeners;
    MappingMemory mappingMemory;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXParameter)
};
