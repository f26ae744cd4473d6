#pragma once

#include "params/HVXModulationHighlightState.h"
#include "params/HVXModulationMatrixState.h"
#include "params/HVXModulatorQuickView.h"
#include "params/HVXSafeListenerList.h"
#include "foundation/HVXMessageListener.h"
#include "foundation/HVXProcessorAccess.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>
#include <map>
#include <memory>

class HVXModulationRouting;
class HVXParameter;

// The modulation framework: connections from modulators to host parameters, with each
// connection's settings (amount, bypass, bipolar, remap skew, depth range) kept as properties of
// the state tree of the graph node that owns the parameter, so that they are saved and restored
// with the node and need no storage here. A connection is also an audio-graph connection from the
// modulator node (id -1) channel 0 into the parameter's node, on input channel modulator index +
// the parameter's modulation index offset. The manager owns the selection states of the modulation
// display as well.
//
// Parameters are named by host index (p) and modulators by index from 0 (m). The property names
// come from the parameter's definition (HVXParameterSpec::getModulationPropertyName); where the
// definition gives no name, nothing is read or written: a missing setting reads as 0 or false.
//
// Everything runs on the message thread (controls, menus, bus delivery); listeners are told through
// HVXSafeListenerList, so a call from any other thread reaches them later on the message thread.
class HVXModulationManager : public HVXProcessorAccess,
                             public HVXMessageListener
{
public:
    // Told when the bypass of a connection changes. It removes itself from the processor's
    // modulation manager when it is destroyed.
    class Listener : public HVXProcessorAccess
    {
    public:
        explicit Listener (HVXProcessorInterface* processor);
        virtual ~Listener();

        virtual void connectionBypassChanged (int parameterIndex, int modulatorIndex);

    private:
        JUCE_DECLARE_NON_COPYABLE (Listener)
    };

    struct RemovedDepthModulation
    {
        int depthModulator = -1;
        float depthRange = 0.0f;
        bool removed = false;
    };

    // What a removed connection held, so that a caller can restore it.
    struct RemovedConnection
    {
        bool removed = false;
        int modulatorIndex = -1;
        int parameterIndex = -1;
        float amount = 0.0f;
        bool bypassed = false;
        bool biPolar = false;
        float remapSkew = 0.0f;
        RemovedDepthModulation depth;
    };

    // Subscribes to "PRESET_LOAD_FINISHED", after which the highlight returns to its default.
    explicit HVXModulationManager (HVXProcessorInterface* processor);
    ~HVXModulationManager() override;

    // The graph side, once the graph exists; it must outlive the manager or be removed first.
    void setRouting (HVXModulationRouting* routingToUse) noexcept { routing = routingToUse; }
    HVXModulationRouting* getRouting() const noexcept { return routing; }

    // Counts a user action of a type with the usage analytics; installed by the processor once
    // analytics exists (the manager is created before it).
    void setUserActionCounter (std::function<void (int actionType)> counter) { userActionCounter = std::move (counter); }

    //==============================================================================
    void setModulationAmount (int parameterIndex, int modulatorIndex, float amount);
    float getModulationAmount (int parameterIndex, int modulatorIndex);
    void setModulationBiPolar (int parameterIndex, int modulatorIndex, bool isBiPolar);
    bool isModulationBypassed (int parameterIndex, int modulatorIndex);
    bool isModulationBiPolar (int parameterIndex, int modulatorIndex);
    float getDepthModRange (int parameterIndex, int modulatorIndex);

    // Whether a new connection may be made: not when it exists already, when it would close a loop,
    // when the parameter belongs to no node, or when the modulator node is missing or an inactive
    // member of a processor group.
    bool canConnect (int parameterIndex, int modulatorIndex);

    // Connects the modulator to a modulatable parameter with a starting amount (a remembered one, or
    // 0.25 where that fits above the present value, else the room left) and selects the modulator.
    void addConnection (int parameterIndex, int modulatorIndex);

    // Turns the connection's amount into its depth range and the amount into 0.
    void addDepthModulation (int parameterIndex, int modulatorIndex);

    // Removes the connection, answering what it held; its settings stay on the node, reset.
    RemovedConnection removeConnection (int parameterIndex, int modulatorIndex);

    // Folds the depth range back into the amount where both point the same way.
    RemovedDepthModulation removeDepthModulation (int parameterIndex, int depthModulator, int modulatorIndex);

    // Tells the listeners that a control changed the connection's bypass property.
    void sendConnectionBypassChangedMessage (int parameterIndex, int modulatorIndex);

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    //==============================================================================
    HVXModulationHighlightState& getHighlightState() noexcept { return *highlightState; }
    HVXModulationMatrixState& getMatrixState() noexcept { return *matrixState; }
    HVXModulatorQuickView& getQuickView() noexcept { return *quickView; }

    // Amounts addConnection reuses, by parameter index.
    std::map<int, float>& getRememberedAmounts() noexcept { return rememberedAmounts; }

    // Whether the parameter menu offers "View in Mod Matrix".
    bool matrixViewAvailable = false;

    // The colours of modulation, in the order yellow 1, yellow 2, purple 2, blue 3, grey 4, grey 5.
    const std::array<juce::Colour, 6>& getModulationColours() const noexcept { return modulationColours; }

    static constexpr int modulatorNodeId = -1;
    static constexpr float defaultNewAmount = 0.25f;

    // User-action types counted with the usage analytics.
    static constexpr int connectionAddedAction = 2;
    static constexpr int depthModulationAddedAction = 3;

private:
    HVXParameter* findParameter (int parameterIndex) const;
    juce::ValueTree findNodeState (const HVXParameter& parameter) const;
    juce::var getProperty (int parameterIndex, int modulatorIndex, int kind, const juce::var& missingValue);
    void setProperty (int parameterIndex, int modulatorIndex, int kind, const juce::var& value);
    int modulationChannel (const HVXParameter& parameter, int modulatorIndex) const;
    void connectModulator (const HVXParameter& parameter, int modulatorIndex);
    void disconnectModulator (const HVXParameter& parameter, int modulatorIndex);
    void countUserAction (int actionType);

    HVXSafeListenerList<Listener> listeners;
    std::unique_ptr<HVXModulationMatrixState> matrixState;
    std::unique_ptr<HVXModulationHighlightState> highlightState;
    std::unique_ptr<HVXModulatorQuickView> quickView;
    std::map<int, float> rememberedAmounts;
    std::array<juce::Colour, 6> modulationColours;
    HVXModulationRouting* routing = nullptr;
    std::function<void (int)> userActionCounter;

    JUCE_DECLARE_NON_COPYABLE (HVXModulationManager)
};
