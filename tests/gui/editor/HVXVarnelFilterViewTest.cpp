#include "gui/editor/HVXVarnelFilterView.h"

#include "foundation/HVXFilterMode.h"
#include "foundation/HVXMessageManager.h"
#include "graph/HVXAudioGraphManager.h"
#include "gui/editor/HVXVarnelFilterResponse_XYPad.h"
#include "gui/foundation/HVXPalette.h"
#include "params/HVXParameter.h"
#include "params/HVXParameterManager.h"
#include "plugin/HVXVarnelFilterNode.h"
#include "support/ComponentRenderer.h"
#include "support/JuceTestEnvironment.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

using namespace varnel::test;
using Node = HVXVarnelFilterNode;

namespace
{
// The filter view as the main view builds it: node id 3, meters on node 3, controls bound, at
// native size over a prepared processor.
struct ViewRig
{
    ViewRig()
    {
        processor.prepareToPlay (44100.0, 512);
        node = dynamic_cast<Node*> (processor.getAudioGraphManager()->getNode (HVXAudioGraphManager::filterNodeId));
        view.nodeId = HVXAudioGraphManager::filterNodeId;
        view.inputMeter->setSource (view.nodeId, false);
        view.outputMeter->setSource (view.nodeId, true);
        view.bindControls();
        view.setBounds (0, 0, 746, 431);
    }

    ~ViewRig() { processor.releaseResources(); }

    juce::ValueTree state() { return node->getNodeState(); }
    HVXParameter& parameter (int index) { return *processor.getParameterManagerObject().getParameter (index); }

    // A choice in the drop-down, as the user makes it.
    void chooseType (HVXFilterMode type)
    {
        view.filterTypeDropdown->comboBox->setSelectedId (HVXFilterModes::toStored (type) + 1, juce::sendNotificationSync);
    }

    void runBlock()
    {
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlockAsHost (buffer, midi);
    }

    TestProcessor processor;
    Node* node = nullptr;
    HVXVarnelFilterView view { &processor };
};

TEST (VarnelFilterView, LaysEveryControlOutAtItsPlaceOnTheNativeFace)
{
    ViewRig rig;
    auto& v = rig.view;
    using R = juce::Rectangle<int>;

    const struct
    {
        const char* name;
        juce::Component* control;
        R bounds;
    } cases[] = {
        { "filter type", v.filterTypeDropdown.get(), { 286, 35, 174, 22 } },
        { "response", v.responseDisplay.get(), { 186, 56, 374, 171 } },
        { "cutoff", v.cutoffKnob.get(), { 301, 244, 144, 108 } },
        { "morph", v.morphKnob.get(), { 158, 244, 144, 108 } },
        { "resonance", v.resonanceKnob.get(), { 444, 244, 144, 108 } },
        { "spread", v.spreadKnob.get(), { 38, 280, 110, 89 } },
        { "amp mod", v.ampModKnob.get(), { 598, 280, 110, 89 } },
        { "crossover", v.crossoverKnob.get(), { 38, 72, 110, 89 } },
        { "tune", v.tuneButton.get(), { 338, 360, 70, 20 } },
        { "low crossover", v.lowCrossoverButton.get(), { 6, 29, 34, 34 } },
        { "mono lows", v.monoLowsButton.get(), { 46, 174, 95, 21 } },
        { "attack", v.followAttackReadout.get(), { 569, 65, 166, 18 } },
        { "release", v.followReleaseReadout.get(), { 569, 86, 166, 18 } },
        { "cutoff follow", v.cutoffFollowKnob.get(), { 569, 142, 88, 66 } },
        { "morph follow", v.morphFollowKnob.get(), { 649, 142, 88, 66 } },
        { "backplate", v.backplate.get(), { 0, 0, 746, 431 } },
        { "input gain", v.inputGainSlider.get(), { 9, 405, 130, 22 } },
        { "output gain", v.outputGainSlider.get(), { 569, 405, 130, 22 } },
        { "dry/wet", v.dryWetSlider.get(), { 215, 406, 317, 20 } },
        { "input meter", v.inputMeter.get(), { 174, 406, 29, 20 } },
        { "output meter", v.outputMeter.get(), { 543, 406, 29, 20 } },
        { "input send", v.inputSendModeButton.get(), { 148, 405, 20, 20 } },
        { "soft clip", v.softClipButton.get(), { 708, 405, 20, 20 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.control->getBounds(), c.bounds);
        EXPECT_EQ (c.control->getParentComponent(), &v);
        EXPECT_TRUE (c.control->isVisible());
    }

    EXPECT_EQ (v.getPanelName(), "Varnel Filter");
}

TEST (VarnelFilterView, EnablesMorphOnlyForTypesItShapesAndTheCrossoverOnlyWhileTheLowBandIsSplit)
{
    ViewRig rig;

    const struct
    {
        HVXFilterMode type;
        bool morph;
    } cases[] = {
        { HVXFilterMode::LowPass24, false },
        { HVXFilterMode::Peak, false },
        { HVXFilterMode::Morph12, true },
        { HVXFilterMode::Howl, true },
        { HVXFilterMode::SeriesOdd, false },
        { HVXFilterMode::SeriesEven, false },
        { HVXFilterMode::VowelMid12, true },
        { HVXFilterMode::DualBandPass, true },
        { HVXFilterMode::CombPlus, false },
        { HVXFilterMode::FlangeMinus, false },
        { HVXFilterMode::CombShift, true },
        { HVXFilterMode::BandPassFlange, true },
        { HVXFilterMode::Phaser2Plus, true },
        { HVXFilterMode::Phaser8Minus, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (HVXFilterModes::getName (c.type));
        rig.chooseType (c.type);
        EXPECT_EQ ((int) rig.state().getProperty ("FilterMode"), HVXFilterModes::toStored (c.type));
        EXPECT_EQ (rig.view.morphKnob->isEnabled(), c.morph);
        EXPECT_EQ (rig.view.morphFollowKnob->isEnabled(), c.morph);
        EXPECT_TRUE (rig.view.cutoffKnob->isEnabled());
    }

    // A damaged state's type outside the list leaves Morph off.
    rig.state().setProperty ("FilterMode", 77, nullptr);
    rig.view.updateEnablement();
    EXPECT_FALSE (rig.view.morphKnob->isEnabled());

    // The product starts with the low band bypassed: crossover and Mono Lows off, the icon turned.
    ASSERT_TRUE (rig.view.lowCrossoverButton->getToggleState());
    EXPECT_FALSE (rig.view.crossoverKnob->isEnabled());
    EXPECT_FALSE (rig.view.monoLowsButton->isEnabled());
    EXPECT_FLOAT_EQ (rig.view.lowCrossoverButton->getStyle().icon.angle, juce::MathConstants<float>::halfPi);

    rig.view.lowCrossoverButton->triggerClick();
    pumpMessages (20);
    EXPECT_FALSE ((bool) rig.state().getProperty ("LowBandBypass"));
    EXPECT_TRUE (rig.view.crossoverKnob->isEnabled());
    EXPECT_TRUE (rig.view.monoLowsButton->isEnabled());
    EXPECT_FLOAT_EQ (rig.view.lowCrossoverButton->getStyle().icon.angle, 0.0f);

    // A load that changes the state updates the enabled states once it has finished.
    rig.state().setProperty ("LowBandBypass", true, nullptr);
    rig.state().setProperty ("FilterMode", (int) HVXFilterMode::LowPass12, nullptr);
    rig.processor.getMessageManagerObject().postMessage ("SUB_PRESET_LOAD_FINISHED");
    pumpMessages (20);
    EXPECT_FALSE (rig.view.crossoverKnob->isEnabled());
    EXPECT_FALSE (rig.view.morphKnob->isEnabled());
}

// The mappings follow the filter group; the node applies the resets on the next block.
TEST (VarnelFilterView, SwitchesTheMappingsOfTheFilterGroupsOnTheNode)
{
    ViewRig rig;
    auto& resonance = rig.parameter (Node::resonanceIndex);
    auto& morph = rig.parameter (Node::morphIndex);

    const auto mappings = [&] { return std::pair<int, int> { (int) rig.state().getProperty ("MorphCurrentMapping"),
                                                             (int) rig.state().getProperty ("NormResonanceCurrentMapping") }; };

    rig.chooseType (HVXFilterMode::LowPass24);
    rig.runBlock();
    resonance.setPlainValueNotifyingHost (0.4f);
    morph.setPlainValueNotifyingHost (0.7f);

    // Basic to Comb: only the resonance turns bipolar, Morph stays.
    rig.chooseType (HVXFilterMode::CombPlus);
    EXPECT_EQ (mappings(), (std::pair<int, int> { 0, 1 }));
    rig.runBlock();
    EXPECT_NEAR (resonance.getPlainValue(), 0.4f, 1.0e-3f);
    EXPECT_NEAR (morph.getPlainValue(), 0.7f, 1.0e-3f);

    // Within a group nothing moves and no flag is raised.
    rig.chooseType (HVXFilterMode::FlangePlus);
    EXPECT_FALSE (rig.node->resetMorphPending.load());
    EXPECT_FALSE (rig.node->reapplyResonancePending.load());

    // Comb to Phaser: Morph turns bipolar and goes to 0.
    rig.chooseType (HVXFilterMode::Phaser2Plus);
    EXPECT_EQ (mappings(), (std::pair<int, int> { 1, 1 }));
    rig.runBlock();
    EXPECT_NEAR (morph.getPlainValue(), 0.0f, 1.0e-3f);
    EXPECT_EQ (morph.getCurrentMappingIndex(), 1);

    // A negative resonance under the bipolar mapping comes back as its absolute value.
    resonance.setPlainValueNotifyingHost (-0.6f);
    rig.chooseType (HVXFilterMode::LowPass12);
    EXPECT_EQ (mappings(), (std::pair<int, int> { 0, 0 }));
    rig.runBlock();
    EXPECT_NEAR (resonance.getPlainValue(), 0.6f, 1.0e-3f);
    EXPECT_EQ (resonance.getCurrentMappingIndex(), 0);
    EXPECT_FALSE (rig.node->reapplyResonancePending.load());
}

TEST (VarnelFilterView, TuneKeepsTheCutoffFrequencyAndThePadFollowsIt)
{
    ViewRig rig;
    auto& cutoff = rig.parameter (Node::cutoffIndex);
    cutoff.setPlainValueNotifyingHost (440.0f);

    rig.view.tuneButton->triggerClick();
    pumpMessages (20);
    rig.runBlock();
    pumpMessages (20);

    EXPECT_EQ (cutoff.getCurrentMappingIndex(), 1);
    EXPECT_NEAR (cutoff.getPlainValue(), 69.0f, 1.0e-3f);
    EXPECT_FLOAT_EQ (rig.view.responseDisplay->getXYPad().valueTagWidth, 40.0f);

    rig.view.tuneButton->triggerClick();
    pumpMessages (20);
    rig.runBlock();
    pumpMessages (20);
    EXPECT_NEAR (cutoff.getPlainValue(), 440.0f, 0.5f);
}

TEST (VarnelFilterView, TheFollowerReadoutsKeepToTheirRanges)
{
    ViewRig rig;

    const struct
    {
        HVXValueReadoutSlider* readout;
        double lowest, highest;
        float reset;
    } cases[] = {
        { rig.view.followAttackReadout.get(), (double) 0.0001f, 0.5, 0.005f },
        { rig.view.followReleaseReadout.get(), (double) 0.001f, 1.0, 0.25f },
    };

    for (const auto& c : cases)
    {
        EXPECT_DOUBLE_EQ (c.readout->slider.getMinimum(), c.lowest);
        EXPECT_DOUBLE_EQ (c.readout->slider.getMaximum(), c.highest);
        EXPECT_FLOAT_EQ (c.readout->defaultValue, c.reset);
        EXPECT_TRUE (c.readout->resetEnabled);
    }
}

// The face at scale 1 and 2, left in the render folder as "filter-view@1x.png" and "@2x".
TEST (VarnelFilterView, DrawsTheFaceWithTheVeilOverTheBypassedLowBand)
{
    ViewRig rig;
    rig.chooseType (HVXFilterMode::Morph24);
    rig.parameter (Node::cutoffIndex).setPlainValueNotifyingHost (900.0f);
    rig.parameter (Node::resonanceIndex).setPlainValueNotifyingHost (0.55f);

    for (int i = 0; i < 20; ++i)
        rig.runBlock();

    rig.view.responseDisplay->vBlankCallback();
    const auto bypassed = renderComponentAtBothScales (rig.view, "filter-view").scale1;

    rig.view.lowCrossoverButton->triggerClick();
    pumpMessages (20);
    const auto split = renderComponent (rig.view, 1.0f);

    // The veil darkens the crossover section only while the low band is bypassed.
    const auto probe = [] (const juce::Image& image) { return pixelAt (image, 1.0f, 160.0f, 60.0f).getBrightness(); };
    EXPECT_LT (probe (bypassed), probe (split));

    // Pixel (0, 0) is outside the plate's rounded corner.
    EXPECT_EQ (pixelAt (bypassed, 1.0f, 0.0f, 0.0f).getAlpha(), 0);
}
} // namespace
