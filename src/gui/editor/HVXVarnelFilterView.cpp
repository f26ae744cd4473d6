/*
 * Builds the filter panel's controls, connects them to one node's parameters and stored
 * properties, and keeps their enabled state in step with the filter type and the low-band switch.
 * The constructor creates the controls unbound; bindControls later finds the node through nodeId,
 * connects everything, and then lays out and refreshes the view. A new filter type, a click on the
 * low-band switch and a finished preset load all lead to updateEnablement. That method reads its
 * state back from the dropdown and the button, so they have to be bound before its result reflects
 * the node.
 */
#include "gui/editor/HVXVarnelFilterView.h"

#include "gui/controls/HVXButtonLookTable.h"
#include "HVXAssets.h"
#include "foundation/HVXFilterMode.h"
#include "foundation/HVXMessage.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSharedVocabulary.h"
#include "graph/HVXAudioGraphManagerInterface.h"
#include "gui/controls/HVXDD_FlatTextCentered.h"
#include "gui/editor/HVXVarnelFilterResponse_XYPad.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/help/HVXHelpTexts.h"
#include "gui/response/HVXFilterTypeMenu.h"
#include "params/HVXParameter.h"
#include "params/HVXTextToValue_Time.h"
#include "plugin/HVXVarnelFilterNode.h"

namespace
{
constexpr int macroKnobType = 0;
constexpr int lightSteelKnobType = 4;
constexpr int buttonShadowStyle = 19;
constexpr float lowCrossoverOnAngle = juce::MathConstants<float>::halfPi;

// The fixed layout at native size.
const juce::Rectangle<int> dropdownBounds { 286, 35, 174, 22 };
const juce::Rectangle<int> responseBounds { 186, 56, 374, 171 };
// Knobs get only a top-left corner, because placeAt moves a component without touching its size;
// the entries given as rectangles set the size as well.
const juce::Point<int> crossoverKnobAt { 38, 72 };
const juce::Rectangle<int> lowCrossoverBounds { 6, 29, 34, 34 };
const juce::Rectangle<int> monoLowsBounds { 46, 174, 95, 21 };
const juce::Point<int> spreadKnobAt { 38, 280 };
const juce::Point<int> morphKnobAt { 158, 244 };
const juce::Rectangle<int> tuneBounds { 338, 360, 70, 20 };
const juce::Point<int> cutoffKnobAt { 301, 244 };
const juce::Point<int> resonanceKnobAt { 444, 244 };
const juce::Point<int> ampModKnobAt { 598, 280 };
const juce::Rectangle<int> attackBounds { 569, 65, 166, 18 };
const juce::Rectangle<int> releaseBounds { 569, 86, 166, 18 };
const juce::Point<int> cutoffFollowKnobAt { 569, 142 };
const juce::Point<int> morphFollowKnobAt { 649, 142 };

// The veil over the low-band section while the low band is not split off.
const juce::Rectangle<float> veilBounds { 10.0f, 35.0f, 167.0f, 193.0f };
constexpr float veilCorner = 8.0f;
// 64 of 255, about a quarter opaque, so the controls under the veil remain visible.
constexpr juce::uint8 veilAlpha = 0x40;

// The follower readouts: ranges in seconds (the lower bounds as the single-precision values the
// node's state holds), skews and reset values.
struct ReadoutSetting
{
    const char* name;
    double lowest, highest, skew;
    float reset;
};

// With a skew of 0.5 the slider squares its position: half of the travel reaches only a quarter of
// the way from lowest to highest, which gives short attacks more room. The reset value is 5 ms.
constexpr ReadoutSetting attackSetting { "Attack", (double) HVXVarnelFilterNode::shortestFollowAttack,
                                         (double) HVXVarnelFilterNode::longestFollowAttack, 0.5, 0.005f };
// A skew of 0.25 raises the position to the fourth power, so half of the travel covers just a
// sixteenth of the range. The reset value is 250 ms.
constexpr ReadoutSetting releaseSetting { "Release", (double) HVXVarnelFilterNode::shortestFollowRelease,
                                          (double) HVXVarnelFilterNode::longestFollowRelease, 0.25, 0.25f };

// Keys of the node's stored properties. A control finds its value by nodeId and this name alone,
// and identifiers are case-sensitive, so the spelling has to match the node's state exactly.
const juce::Identifier filterModeProperty { "FilterMode" };
const juce::Identifier lowBandBypassProperty { "LowBandBypass" };
const juce::Identifier monoLowBandProperty { "MonoLowBandActive" };
const juce::Identifier followAttackProperty { "FollowAttack" };
const juce::Identifier followReleaseProperty { "FollowRelease" };
const juce::Identifier cutoffMappingProperty { "CutoffCurrentMapping" };
const juce::Identifier inputSendModeProperty { "InputSendMode" };
const juce::Identifier outputLimiterModeProperty { "OutputLimiterMode" };

std::unique_ptr<HVXKnobContainer> makeKnob (HVXProcessorInterface* processor, int knobType, const juce::String& tooltip)
{
    auto knob = std::make_unique<HVXKnobContainer> (processor);

    // The default type is not set again, so such a knob keeps what its own constructor set up.
    if (knobType != HVXKnobContainer::defaultKnobType)
        knob->setKnobType (knobType);

    knob->getKnob().setTooltip (tooltip);
    return knob;
}

std::unique_ptr<HVXButton> makeTextButton (HVXProcessorInterface* processor, const juce::String& text, const juce::String& tooltip)
{
    auto button = std::make_unique<HVXButton> (processor);
    button->setButtonText (text);

    // A look without a shadow is left as it is; an existing shadow is restyled and repainted only
    // if its style differs.
    if (auto& shadow = button->getStyle().shadow; shadow != nullptr && shadow->style != buttonShadowStyle)
    {
        shadow->style = buttonShadowStyle;
        shadow->repaint();
    }

    button->setTooltip (tooltip);
    return button;
}

std::unique_ptr<HVXValueReadoutSlider> makeReadout (HVXProcessorInterface* processor, const ReadoutSetting& setting,
                                                    const juce::String& tooltip)
{
    auto readout = std::make_unique<HVXValueReadoutSlider> (processor);
    readout->applyDefaultTypeface();
    readout->lookAndFeel.prefix = setting.name;
    readout->lookAndFeel.prefixColour = HVXPalette::grey4;
    // An interval of 0 leaves the slider continuous, without steps.
    readout->slider.setRange (setting.lowest, setting.highest, 0.0);
    readout->slider.setSkewFactor (setting.skew, false);

    // Typed and shown times go through the plain linear range; the skew is only the drag's feel.
    const HVXTextToValue_Time time (juce::NormalisableRange<double> (setting.lowest, setting.highest));
    // Both converters hold their own copy of the time object, so they stay valid after this
    // function has returned.
    readout->setTextConverters ([time] (float value, bool withUnit) { return time.valueToText (value, withUnit); },
                                [time] (const juce::String& text) { return time.textToValue (text); });
    readout->slider.setTooltip (tooltip);
    readout->defaultValue = setting.reset;
    readout->resetEnabled = true;
    return readout;
}

void placeAt (juce::Component& component, juce::Point<int> topLeft)
{
    component.setTopLeftPosition (topLeft);
}
} // namespace

HVXVarnelFilterView::HVXVarnelFilterView (HVXProcessorInterface* processor)
    : HVXEffectPanelBase (processor)
{
    filterTypeDropdown = std::make_unique<HVXDropdown> (processor);
    filterTypeDropdown->replaceStyle (std::make_unique<HVXDD_FlatTextCentered>());
    // Before the look is applied: the text box it creates takes the setting over.
    filterTypeDropdown->comboBox->darkenTextOnHover = true;
    filterTypeDropdown->applyStyle();
    populateFilterTypeMenu (*filterTypeDropdown->comboBox);
    filterTypeDropdown->comboBox->fadeOnChange = true;
    // The handler captures the view itself, which is sound because the view owns the dropdown and
    // releases it in its destructor.
    filterTypeDropdown->comboBox->onChange = [this] { onFilterTypeChanged(); };
    filterTypeDropdown->comboBox->setTooltip (HVXHelpTexts::filterType);
    addAndMakeVisible (*filterTypeDropdown);

    cutoffKnob = makeKnob (processor, macroKnobType, HVXHelpTexts::cutoff);
    morphKnob = makeKnob (processor, macroKnobType, HVXHelpTexts::morph);
    resonanceKnob = makeKnob (processor, macroKnobType, HVXHelpTexts::resonance);
    spreadKnob = makeKnob (processor, HVXKnobContainer::defaultKnobType, HVXHelpTexts::spread);
    ampModKnob = makeKnob (processor, HVXKnobContainer::defaultKnobType, HVXHelpTexts::ampMod);
    crossoverKnob = makeKnob (processor, HVXKnobContainer::defaultKnobType, HVXHelpTexts::crossoverFrequency);

    for (auto* knob : { cutoffKnob.get(), morphKnob.get(), resonanceKnob.get(), spreadKnob.get(), ampModKnob.get(),
                        crossoverKnob.get() })
        addAndMakeVisible (*knob);

    // "On" is the bypassed low band: a grey icon turned on its side.
    lowCrossoverButton = std::make_unique<HVXButton> (processor);
    lowCrossoverButton->setStyle (HVXButtonLookTable::flatSvg);
    auto& crossoverLook = lowCrossoverButton->getStyle();
    crossoverLook.icon.setSvgData (HVXAssets::lowCrossoverIcon_svg, (size_t) HVXAssets::lowCrossoverIcon_svgSize);
    lowCrossoverButton->iconAngleOn = lowCrossoverOnAngle;
    crossoverLook.offColour = HVXPalette::purple2;
    crossoverLook.offHoverColour = HVXPalette::purple1;
    crossoverLook.onColour = HVXPalette::grey5;
    crossoverLook.onHoverColour = HVXPalette::lighterShade (HVXPalette::grey5);
    lowCrossoverButton->onClick = [this] { onLowCrossoverClicked(); };
    // This path only turns the icon. Enablement is refreshed by clicks, by bindControls and by
    // preset loads.
    lowCrossoverButton->onStateSynced = [this] { showLowCrossoverIconState(); };
    lowCrossoverButton->setTooltip (HVXHelpTexts::lowCrossover);
    // Called once before any binding, so that the icon's angle already matches the button's
    // initial state; it needs the style and the on-angle set above.
    showLowCrossoverIconState();
    addAndMakeVisible (*lowCrossoverButton);

    monoLowsButton = makeTextButton (processor, "Mono Lows", HVXHelpTexts::monoLows);
    addAndMakeVisible (*monoLowsButton);

    cutoffFollowKnob = makeKnob (processor, lightSteelKnobType, HVXHelpTexts::cutoffFollow);
    morphFollowKnob = makeKnob (processor, lightSteelKnobType, HVXHelpTexts::morphFollow);
    addAndMakeVisible (*cutoffFollowKnob);
    addAndMakeVisible (*morphFollowKnob);

    followAttackReadout = makeReadout (processor, attackSetting, HVXHelpTexts::followerAttackTime);
    followReleaseReadout = makeReadout (processor, releaseSetting, HVXHelpTexts::followerReleaseTime);
    addAndMakeVisible (*followAttackReadout);
    addAndMakeVisible (*followReleaseReadout);

    tuneButton = makeTextButton (processor, "Tune", HVXHelpTexts::cutoffTune);
    addAndMakeVisible (*tuneButton);

    // Added after the controls above, so it lies in front of them and whatever they draw beneath
    // it, such as their shadows, belongs to its backdrop.
    responseDisplay = std::make_unique<HVXVarnelFilterResponse> (processor);
    addAndMakeVisible (*responseDisplay);

    // Both messages are answered in messageReceived.
    subscribe (MessageNames::presetLoadFinished);
    subscribe (MessageNames::subPresetLoadFinished);
}

// Releases the controls in an explicit order, with the response display last, instead of relying
// on the order in which the members are declared. Each component leaves its parent as it is
// destroyed, while the base part of the view still exists.
HVXVarnelFilterView::~HVXVarnelFilterView()
{
    morphFollowKnob.reset();
    cutoffFollowKnob.reset();
    followReleaseReadout.reset();
    followAttackReadout.reset();
    monoLowsButton.reset();
    lowCrossoverButton.reset();
    tuneButton.reset();
    crossoverKnob.reset();
    ampModKnob.reset();
    spreadKnob.reset();
    resonanceKnob.reset();
    morphKnob.reset();
    cutoffKnob.reset();
    filterTypeDropdown.reset();
    responseDisplay.reset();
}

juce::String HVXVarnelFilterView::getPanelName() const
{
    return "Varnel Filter";
}

//==============================================================================
HVXVarnelFilterNode* HVXVarnelFilterView::findNode() const
{
    // The node is looked up on each call and no pointer to it is kept here. A missing processor, a
    // missing graph manager and a node of another type all give null, so callers have to test the
    // result.
    auto* graph = processorInterface != nullptr ? processorInterface->getAudioGraphManager() : nullptr;
    return graph != nullptr ? dynamic_cast<HVXVarnelFilterNode*> (graph->getNode (nodeId)) : nullptr;
}

void HVXVarnelFilterView::bindControls()
{
    auto* node = findNode();

    // Without a node nothing is bound, and the display's frame callback is not switched on either.
    if (node == nullptr)
        return;

    juce::Array<HVXParameter*> parameters;

    // Filled in index order, so the node's index constants can be used directly on the array. An
    // entry may be null, and reading past the end of a juce::Array of pointers also gives null.
    for (int i = 0; i < HVXVarnelFilterNode::numParameters; ++i)
        parameters.add (node->getParameterHandler().getParameter (i));

    filterTypeDropdown->comboBox->bindToProperty (nodeId, filterModeProperty);
    bindResponseDisplay (node, parameters);

    ampModKnob->bindToParameter (HVXVarnelFilterNode::ampModIndex);
    crossoverKnob->bindToParameter (HVXVarnelFilterNode::lowCrossoverIndex);
    // The property stores the bypass, so a pressed button means that the low band is not split
    // off.
    lowCrossoverButton->bindToProperty (nodeId, lowBandBypassProperty);
    monoLowsButton->bindToProperty (nodeId, monoLowBandProperty);
    followAttackReadout->bindToProperty (nodeId, followAttackProperty);
    followReleaseReadout->bindToProperty (nodeId, followReleaseProperty);
    cutoffFollowKnob->bindToParameter (HVXVarnelFilterNode::cutoffFollowIndex);
    morphFollowKnob->bindToParameter (HVXVarnelFilterNode::morphFollowIndex);
    // Tune is bound to the cutoff's stored mapping, not to a parameter of its own; that mapping
    // decides whether the cutoff's value counts in hertz or in notes.
    tuneButton->bindToProperty (nodeId, cutoffMappingProperty);
    cutoffKnob->bindToParameter (HVXVarnelFilterNode::cutoffIndex);

    // Switching Tune keeps the cutoff frequency and only changes how it is shown.
    if (auto* cutoff = parameters[HVXVarnelFilterNode::cutoffIndex])
        cutoff->setConvertValueOnMappingChange (true);

    spreadKnob->bindToParameter (HVXVarnelFilterNode::spreadIndex);
    morphKnob->bindToParameter (HVXVarnelFilterNode::morphIndex);
    resonanceKnob->bindToParameter (HVXVarnelFilterNode::resonanceIndex);
    inputSendModeButton->bindToProperty (nodeId, inputSendModeProperty);
    softClipButton->bindToProperty (nodeId, outputLimiterModeProperty);
    inputGainSlider->bindToParameter (HVXVarnelFilterNode::inputGainIndex);
    dryWetSlider->bindToParameter (HVXVarnelFilterNode::dryWetIndex);
    outputGainSlider->bindToParameter (HVXVarnelFilterNode::outputGainIndex);

    // These sliders are added here and not in the constructor, so they join the view once they
    // have their parameters.
    for (auto* slider : { inputGainSlider.get(), outputGainSlider.get(), dryWetSlider.get() })
        addAndMakeVisible (*slider);

    // Adding a child does not lay out its parent, so the layout is run by hand. The two refreshes
    // after it read the button's and the dropdown's state, which the bindings above may have
    // changed, and therefore come last.
    resized();
    showLowCrossoverIconState();
    updateEnablement();
}

// The order matters: the display gets its node, the pad gets its parameters, and only then can the
// pad derive its ranges from them.
void HVXVarnelFilterView::bindResponseDisplay (HVXVarnelFilterNode* node, const juce::Array<HVXParameter*>& parameters)
{
    responseDisplay->bindToNode (node, parameters[HVXVarnelFilterNode::lowCrossoverIndex]);

    auto& pad = responseDisplay->getXYPad();
    // Cutoff drives the horizontal axis and resonance the vertical one; morph is handed over as
    // the third parameter.
    pad.setParameters (parameters[HVXVarnelFilterNode::cutoffIndex], parameters[HVXVarnelFilterNode::resonanceIndex],
                       parameters[HVXVarnelFilterNode::morphIndex]);
    pad.refreshMappingRanges();

    // Switched on last, so that the first frame already finds the node, the crossover parameter
    // and the pad's ranges in place.
    responseDisplay->setCallVBlankCallback (true);
}

//==============================================================================
void HVXVarnelFilterView::resized()
{
    // The base class lays out its part first; the bounds below are fixed and do not depend on the
    // view's current size.
    HVXEffectPanelBase::resized();

    filterTypeDropdown->setBounds (dropdownBounds);
    responseDisplay->setBounds (responseBounds);
    placeAt (*crossoverKnob, crossoverKnobAt);
    lowCrossoverButton->setBounds (lowCrossoverBounds);
    monoLowsButton->setBounds (monoLowsBounds);
    placeAt (*spreadKnob, spreadKnobAt);
    placeAt (*morphKnob, morphKnobAt);
    tuneButton->setBounds (tuneBounds);
    placeAt (*cutoffKnob, cutoffKnobAt);
    placeAt (*resonanceKnob, resonanceKnobAt);
    placeAt (*ampModKnob, ampModKnobAt);
    followAttackReadout->setBounds (attackBounds);
    followReleaseReadout->setBounds (releaseBounds);
    placeAt (*cutoffFollowKnob, cutoffFollowKnobAt);
    placeAt (*morphFollowKnob, morphFollowKnobAt);
}

void HVXVarnelFilterView::paintOverChildren (juce::Graphics& g)
{
    // Button on means low band bypassed, and only then is the section veiled.
    if (! lowCrossoverButton->getToggleState())
        return;

    // Painted after the children, so the veil tints the controls themselves. It spans x from 10 to
    // 177 and so ends 9 pixels before the response display, which starts at 186.
    g.setColour (HVXPalette::grey10.withAlpha (veilAlpha));
    g.fillRoundedRectangle (veilBounds, veilCorner);
}

//==============================================================================
bool HVXVarnelFilterView::usesMorph (HVXFilterMode filterType) noexcept
{
    return HVXFilterModes::usesMorph (filterType);
}

HVXFilterMode HVXVarnelFilterView::currentFilterType() const
{
    const auto value = filterTypeDropdown->comboBox->getPropertyValue();

    // A void value means that the dropdown has no stored filter type to offer, for example before
    // it is bound.
    if (value.isVoid())
        return HVXFilterModes::none;

    // A stored number that matches no known mode also falls back to none, so callers always get a
    // usable mode.
    return HVXFilterModes::fromStored ((int) value).value_or (HVXFilterModes::none);
}

void HVXVarnelFilterView::updateEnablement()
{
    // Runs first, so that the settings below have the last word on any control both of them touch.
    HVXEffectPanelBase::updateEnablement();

    // The morph knob and the follower's morph amount go together: a filter type that ignores morph
    // disables both.
    const bool morphInUse = usesMorph (currentFilterType());
    morphKnob->setEnabled (morphInUse);
    morphFollowKnob->setEnabled (morphInUse);

    // The button's state is inverted here: toggled on gives false, which disables the crossover
    // knob and Mono Lows and goes with the veil drawn in paintOverChildren.
    const bool lowBandSplit = ! lowCrossoverButton->getToggleState();
    crossoverKnob->setEnabled (lowBandSplit);
    monoLowsButton->setEnabled (lowBandSplit);

    // The controls' shadows next to the display lie behind it.
    responseDisplay->invalidateBackdrop();
    // The veil is drawn by the view itself, so the view has to repaint when the low-band state
    // changes.
    repaint();
}

void HVXVarnelFilterView::onFilterTypeChanged()
{
    const auto type = currentFilterType();

    // The morph and resonance mappings depend on the filter type, so the node switches them before
    // the controls are refreshed. Without a node this step is skipped, but enablement is still
    // updated.
    if (auto* node = findNode())
        node->switchMappingsForFilterGroup (HVXFilterModes::morphMapping (type), HVXFilterModes::normResonanceMapping (type));

    updateEnablement();
}

void HVXVarnelFilterView::onLowCrossoverClicked()
{
    // The icon is turned first; updateEnablement does not touch it.
    showLowCrossoverIconState();
    updateEnablement();
}

void HVXVarnelFilterView::showLowCrossoverIconState()
{
    auto& look = lowCrossoverButton->getStyle();
    // The angle is in radians: on gives the quarter turn set in the constructor, off the button's
    // own off-angle. Changing the look's field draws nothing by itself, hence the repaint.
    look.icon.angle = lowCrossoverButton->getToggleState() ? lowCrossoverButton->iconAngleOn : lowCrossoverButton->iconAngleOff;
    lowCrossoverButton->repaint();
}

void HVXVarnelFilterView::messageReceived (const HVXMessage* message)
{
    if (message == nullptr)
        return;

    // A loaded preset can bring another filter type or low-band state, so enablement is worked out
    // again from the controls. Other messages are ignored.
    if (message->name == MessageNames::presetLoadFinished || message->name == MessageNames::subPresetLoadFinished)
        updateEnablement();
}
