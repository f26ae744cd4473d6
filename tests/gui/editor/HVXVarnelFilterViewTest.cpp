#include "gui/editor/HVXVarnelFilterView.h"

#include "foundation/HVXFilterMode.h"
#include "foundation/HVXMessageManager.h"
#include "graph/HVXAudioGraphManager.h"
#include "gui/editor/HVXResponseCurve.h"
#include "gui/editor/HVXVarnelFilterResponse_XYPad.h"
#include "gui/foundation/HVXLabel.h"
#include "gui/foundation/HVXPalette.h"
#include "params/HVXParameter.h"
#include "params/HVXParameterManager.h"
#include "plugin/HVXPresetManagerInterface.h"
#include "plugin/HVXSubPresetActions.h"
#include "plugin/HVXSubPresetFiles.h"
#include "plugin/HVXVarnelFilterNode.h"
#include "support/ComponentRenderer.h"
#include "support/JuceTestEnvironment.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <vector>

using namespace varnel::test;
using Node = HVXVarnelFilterNode;

namespace
{
// The filter view as the main view builds it: node id 3, meters on node 3, controls bound, at
// native size over a prepared processor.
struct ViewRig
{
    // An unprepared rig stands for a standalone without an audio device, or a host that has not
    // started processing.
    explicit ViewRig (bool prepared = true)
    {
        if (prepared)
            processor.prepareToPlay (sampleRate, blockSize);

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
        juce::AudioBuffer<float> buffer (2, blockSize);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlockAsHost (buffer, midi);
    }

    // Enough blocks for every ramp of the engine's set-up to arrive.
    void runSettlingBlocks()
    {
        for (int i = 0; i < settlingBlocks; ++i)
            runBlock();
    }

    static constexpr double sampleRate = 44100.0;
    static constexpr int blockSize = 512;
    static constexpr int settlingBlocks = 40;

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

// The filter type's name darkens under the pointer: the text box the drop-down's look made is told
// so, as the look hands over the combo box's setting when it creates the box.
TEST (VarnelFilterView, TheFilterTypesNameDarkensUnderThePointer)
{
    ViewRig rig;
    auto& box = *rig.view.filterTypeDropdown->comboBox;
    HVXLabel* text = nullptr;

    for (auto* child : box.getChildren())
        if (auto* label = dynamic_cast<HVXLabel*> (child))
            text = label;

    ASSERT_NE (text, nullptr);
    EXPECT_TRUE (box.darkenTextOnHover);
    EXPECT_TRUE (text->darkenOnHover);
    EXPECT_EQ (text->getText(), box.getText());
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

// The mappings follow the filter group, and the values that go with the switch are in place as
// soon as the choice is made, before any block runs.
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
    EXPECT_EQ (resonance.getCurrentMappingIndex(), 1);
    EXPECT_NEAR (resonance.getPlainValue(), 0.4f, 1.0e-3f);
    EXPECT_NEAR (morph.getPlainValue(), 0.7f, 1.0e-3f);

    // Within a group nothing moves.
    resonance.setPlainValueNotifyingHost (-0.3f);
    rig.chooseType (HVXFilterMode::FlangePlus);
    EXPECT_NEAR (resonance.getPlainValue(), -0.3f, 1.0e-3f);
    EXPECT_NEAR (morph.getPlainValue(), 0.7f, 1.0e-3f);

    // Comb to Phaser: Morph turns bipolar and goes to 0.
    rig.chooseType (HVXFilterMode::Phaser2Plus);
    EXPECT_EQ (mappings(), (std::pair<int, int> { 1, 1 }));
    EXPECT_NEAR (morph.getPlainValue(), 0.0f, 1.0e-3f);
    EXPECT_EQ (morph.getCurrentMappingIndex(), 1);

    // A negative resonance under the bipolar mapping comes back as its absolute value.
    resonance.setPlainValueNotifyingHost (-0.6f);
    rig.chooseType (HVXFilterMode::LowPass12);
    EXPECT_EQ (mappings(), (std::pair<int, int> { 0, 0 }));
    EXPECT_NEAR (resonance.getPlainValue(), 0.6f, 1.0e-3f);
    EXPECT_EQ (resonance.getCurrentMappingIndex(), 0);

    // The blocks that follow play what the controls show.
    rig.runBlock();
    EXPECT_NEAR (rig.node->plainValues.get (Node::resonanceIndex), 0.6f, 1.0e-3f);
    EXPECT_EQ (rig.node->plainValues.getMappingIndex (Node::resonanceIndex), 0);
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

// How audio runs around a mapping switch: blocks before and after it; no audio at all (a
// standalone without a device); or the switch made while audio is stopped, audio started after it.
enum class AudioAround
{
    running,
    none,
    startedAfter
};

const char* nameOf (AudioAround audio)
{
    switch (audio)
    {
        case AudioAround::running: return "audio running";
        case AudioAround::none: return "no audio";
        case AudioAround::startedAfter: return "audio started after the switch";
    }

    return "";
}

// One step of the user's: set Resonance and Morph (in the mappings of the moment), then pick a
// filter type, or press Tune when the step names no type. The values expected after the switch
// are those a user sees with audio running.
struct SwitchStep
{
    const char* name;
    std::optional<HVXFilterMode> type;
    float resonanceBefore, morphBefore;
    float resonanceAfter, morphAfter;
};

// One type of every group, into and out of the bipolar mappings, and Tune both ways.
// clang-format off
const SwitchStep switchSteps[] = {
    { "Basic to Phaser 2 +",    HVXFilterMode::Phaser2Plus,  0.25f,  0.0f,  0.25f, 0.0f },
    { "Phaser to Morphing",     HVXFilterMode::Morph24,     -0.6f,  -0.5f,  0.6f,  0.0f },
    { "Morphing to Comb +",     HVXFilterMode::CombPlus,     0.25f,  0.7f,  0.25f, 0.7f },
    { "Comb to Creative",       HVXFilterMode::Flutter,     -0.3f,   0.7f,  0.3f,  0.7f },
    { "Creative to Formant",    HVXFilterMode::VowelMid24,   0.5f,   0.2f,  0.5f,  0.2f },
    { "Formant to Phaser 6 -",  HVXFilterMode::Phaser6Minus, 0.5f,   0.2f,  0.5f,  0.0f },
    { "Phaser to Basic",        HVXFilterMode::HighPass12,  -0.2f,   0.5f,  0.2f,  0.0f },
    { "Tune on",                std::nullopt,                0.4f,   0.3f,  0.4f,  0.3f },
    { "Tune off",               std::nullopt,                0.4f,   0.3f,  0.4f,  0.3f },
};
// clang-format on

// What a switch leaves behind: every parameter's value and mapping, the curve the response
// display draws, and the bytes of a sub-preset saved then.
struct AfterSwitch
{
    std::vector<float> plainValues, normalisedValues;
    std::vector<int> mappings;
    std::vector<std::pair<float, float>> curvePoints;
    std::vector<float> leftMagnitudes, rightMagnitudes;
    bool curveFromControls = false;
    juce::MemoryBlock subPreset;
};

AfterSwitch readAfterSwitch (ViewRig& rig, const juce::String& fileName)
{
    AfterSwitch after;

    for (int i = 0; i < Node::numParameters; ++i)
    {
        auto& p = rig.parameter (i);
        after.plainValues.push_back (p.getPlainValue());
        after.normalisedValues.push_back (p.getValue());
        after.mappings.push_back (p.getCurrentMappingIndex());
    }

    HVXResponseCurve curve;
    curve.refresh (*rig.node, rig.view.responseDisplay->getWidth(), rig.view.responseDisplay->getHeight());
    after.curvePoints = curve.curvePoints;
    after.leftMagnitudes = curve.leftMagnitudes;
    after.rightMagnitudes = curve.rightMagnitudes;
    after.curveFromControls = curve.isDrawnFromControls();

    const auto file = rig.processor.getTempDataRoot().getRoot().getChildFile (fileName + ".xml");
    auto* actions = rig.processor.getPresetManager()->getSubPresetActions();
    EXPECT_TRUE (hvx::writeSubPresetFile (actions->writeSubPresetState (rig.view.nodeId, "Switched"), file));
    file.loadFileAsData (after.subPreset);
    return after;
}

// Walks the steps under one way of running audio and answers what each step left.
std::vector<AfterSwitch> walkSwitchSteps (AudioAround audio)
{
    ViewRig rig (audio != AudioAround::none);
    auto& resonance = rig.parameter (Node::resonanceIndex);
    auto& morph = rig.parameter (Node::morphIndex);

    rig.chooseType (HVXFilterMode::LowPass24);
    rig.parameter (Node::cutoffIndex).setPlainValueNotifyingHost (1000.0f);
    std::vector<AfterSwitch> results;

    for (const auto& step : switchSteps)
    {
        SCOPED_TRACE (step.name);
        resonance.setPlainValueNotifyingHost (step.resonanceBefore);
        morph.setPlainValueNotifyingHost (step.morphBefore);

        if (audio != AudioAround::none)
            rig.runSettlingBlocks();

        if (audio == AudioAround::startedAfter)
            rig.processor.releaseResources();

        if (step.type.has_value())
        {
            rig.chooseType (*step.type);
        }
        else
        {
            rig.view.tuneButton->triggerClick();
            pumpMessages (20);
        }

        if (audio == AudioAround::startedAfter)
            rig.processor.prepareToPlay (ViewRig::sampleRate, ViewRig::blockSize);

        if (audio != AudioAround::none)
            rig.runSettlingBlocks();

        EXPECT_NEAR (resonance.getPlainValue(), step.resonanceAfter, 1.0e-4f) << nameOf (audio);
        EXPECT_NEAR (morph.getPlainValue(), step.morphAfter, 1.0e-4f) << nameOf (audio);
        results.push_back (readAfterSwitch (rig, juce::String (step.name).replaceCharacters (" +-", "_pm")));
    }

    return results;
}

// 0.01 dB, or 1e-4 of full level in deep notches: the display's own engine and the live one
// compute in different orders.
bool sameMagnitude (float a, float b)
{
    return std::abs (a - b) <= std::max (1.0e-4f, std::abs (b) * 0.0012f);
}

// The fault this guards: the switch's values were put in place by the next block, so without
// audio Comb + read a resonance of 25 % as -50 %, Phaser 2 + a morph of 0 % as -100 %, the curve
// showed those, and a sub-preset saved them.
TEST (VarnelFilterView, AMappingSwitchLeavesTheSameValuesCurveAndSubPresetWithOrWithoutAudio)
{
    const auto reference = walkSwitchSteps (AudioAround::running);
    ASSERT_EQ (reference.size(), std::size (switchSteps));

    for (const auto audio : { AudioAround::none, AudioAround::startedAfter })
    {
        const auto results = walkSwitchSteps (audio);
        ASSERT_EQ (results.size(), reference.size());

        for (size_t s = 0; s < results.size(); ++s)
        {
            SCOPED_TRACE (juce::String (nameOf (audio)) + ", " + switchSteps[s].name);
            const auto& got = results[s];
            const auto& expected = reference[s];

            EXPECT_EQ (got.plainValues, expected.plainValues);
            EXPECT_EQ (got.normalisedValues, expected.normalisedValues);
            EXPECT_EQ (got.mappings, expected.mappings);
            EXPECT_EQ (got.subPreset, expected.subPreset)
                << got.subPreset.toString() << "\nwith audio running:\n"
                << expected.subPreset.toString();

            EXPECT_EQ (got.curveFromControls, audio == AudioAround::none);
            ASSERT_EQ (got.curvePoints, expected.curvePoints);

            for (size_t i = 0; i < got.curvePoints.size(); ++i)
            {
                ASSERT_TRUE (sameMagnitude (got.leftMagnitudes[i], expected.leftMagnitudes[i]))
                    << got.curvePoints[i].second << " Hz left: " << got.leftMagnitudes[i] << ", " << expected.leftMagnitudes[i] << " with audio running";
                ASSERT_TRUE (sameMagnitude (got.rightMagnitudes[i], expected.rightMagnitudes[i]))
                    << got.curvePoints[i].second << " Hz right: " << got.rightMagnitudes[i] << ", " << expected.rightMagnitudes[i] << " with audio running";
            }
        }
    }
}

// A switch made while audio is stopped is complete when it is made: what the user sets after it,
// before audio starts, is what plays once audio starts.
TEST (VarnelFilterView, ValuesSetAfterASwitchWithoutAudioSurviveTheStartOfAudio)
{
    ViewRig rig (false);
    auto& resonance = rig.parameter (Node::resonanceIndex);
    auto& morph = rig.parameter (Node::morphIndex);

    rig.chooseType (HVXFilterMode::LowPass24);
    resonance.setPlainValueNotifyingHost (0.25f);
    morph.setPlainValueNotifyingHost (0.6f);

    rig.chooseType (HVXFilterMode::Phaser2Plus);
    resonance.setPlainValueNotifyingHost (-0.7f);
    morph.setPlainValueNotifyingHost (0.4f);

    rig.processor.prepareToPlay (ViewRig::sampleRate, ViewRig::blockSize);
    rig.runSettlingBlocks();

    EXPECT_NEAR (resonance.getPlainValue(), -0.7f, 1.0e-4f);
    EXPECT_NEAR (morph.getPlainValue(), 0.4f, 1.0e-4f);
    EXPECT_NEAR (rig.node->plainValues.get (Node::resonanceIndex), -0.7f, 1.0e-4f);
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
