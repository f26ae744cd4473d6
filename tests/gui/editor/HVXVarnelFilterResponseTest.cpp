#include "gui/editor/HVXVarnelFilterResponse.h"
#include "gui/editor/HVXVarnelFilterResponse_XYPad.h"

#include "foundation/HVXFilterMode.h"
#include "graph/HVXAudioGraphManager.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/response/HVXDisplayFrequencyScale.h"
#include "params/HVXParameter.h"
#include "params/HVXParameterManager.h"
#include "plugin/HVXVarnelFilterNode.h"
#include "support/AudioTestHelpers.h"
#include "support/ComponentRenderer.h"
#include "support/JuceTestEnvironment.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace varnel::test;
using Node = HVXVarnelFilterNode;

namespace
{
constexpr int displayWidth = 374;
constexpr int displayHeight = 171;
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;

// The product's processor, prepared, with the display bound to its filter node as the filter view
// binds it, over a dark background like the view's.
struct DisplayRig
{
    DisplayRig()
    {
        processor.prepareToPlay (sampleRate, blockSize);
        node = dynamic_cast<Node*> (processor.getAudioGraphManager()->getNode (HVXAudioGraphManager::filterNodeId));
        display.bindToNode (node, parameter (Node::lowCrossoverIndex));
        display.getXYPad().setParameters (parameter (Node::cutoffIndex), parameter (Node::resonanceIndex),
                                          parameter (Node::morphIndex));
        display.setBounds (0, 0, displayWidth, displayHeight);
        // It fills every pixel, as the editor does: what lies behind the display covers it.
        background.setOpaque (true);
        background.addAndMakeVisible (display);
        display.getXYPad().refreshMappingRanges();
    }

    ~DisplayRig() { processor.releaseResources(); }

    HVXParameter* parameter (int index) { return processor.getParameterManagerObject().getParameter (index); }

    void set (int index, float plainValue)
    {
        auto& p = *parameter (index);
        p.setValueNotifyingHost (p.getCurrentMapping().convertTo0to1 (plainValue));
    }

    void setUp (HVXFilterMode mode, bool lowBand)
    {
        node->getNodeState().setProperty ("FilterMode", HVXFilterModes::toStored (mode), nullptr);
        node->getNodeState().setProperty ("LowBandBypass", ! lowBand, nullptr);
    }

    // Runs noise through the processor (or the node alone, as the audio thread's graph does), so
    // that the curve settles and the analysers have audio.
    void runBlocks (int count, bool nodeAlone = false)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (7);

        for (int b = 0; b < count; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);

            if (nodeAlone)
                node->processBlock (buffer, midi);
            else
                processor.processBlockAsHost (buffer, midi);
        }
    }

    TestProcessor processor;
    Node* node = nullptr;
    PaintedComponent background { displayWidth, displayHeight, [] (juce::Graphics& g) { g.fillAll (HVXPalette::grey10); } };
    HVXVarnelFilterResponse display { &processor };
};

TEST (VarnelFilterResponse, PlacesTheCrossoverLineAndHandleOnTheDisplayScale)
{
    DisplayRig rig;
    const float w = (float) displayWidth;

    // The line stays a pixel inside the display; the handle follows the frequency itself.
    const struct
    {
        float frequency, lineX;
        int handleCentre;
    } cases[] = {
        { 6.0f, 1.0f, 0 },
        { 440.0f, HVXDisplayFrequencyScale::frequencyToPosition (440.0f) * w, 164 },
        { 2500.0f, HVXDisplayFrequencyScale::frequencyToPosition (2500.0f) * w, 257 },
        { 22000.0f, w - 1.0f, displayWidth },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frequency);
        rig.node->crossoverActive.store (true);
        rig.node->plainValues.set (Node::lowCrossoverIndex, c.frequency);
        rig.display.updateCrossoverLine();

        EXPECT_TRUE (rig.display.isCrossoverVisible());
        EXPECT_TRUE (rig.display.getCrossoverHandle().isVisible());
        EXPECT_NEAR (rig.display.getCrossoverLinePath().getBounds().getCentreX(), c.lineX, 1.0e-3f);
        EXPECT_EQ (rig.display.getCrossoverHandle().getBounds().getCentre(), juce::Point<int> (c.handleCentre, displayHeight / 2));
        EXPECT_EQ (rig.display.getCrossoverHandle().getBounds().withZeroOrigin(), juce::Rectangle<int> (20, displayHeight));
    }

    rig.node->crossoverActive.store (false);
    rig.display.updateCrossoverLine();
    EXPECT_FALSE (rig.display.isCrossoverVisible());
    EXPECT_FALSE (rig.display.getCrossoverHandle().isVisible());
}

// The picture: the filter's curve over the spectra, the shaded low band left of the crossover
// line with its grip. Left in the render folder as "response-display@1x.png".
TEST (VarnelFilterResponse, DrawsCurvesSpectraAndTheLowBand)
{
    DisplayRig rig;
    rig.setUp (HVXFilterMode::Phaser8Minus, true);
    rig.set (Node::cutoffIndex, 1200.0f);
    rig.set (Node::resonanceIndex, 0.6f);
    rig.set (Node::spreadIndex, 0.5f);
    rig.set (Node::morphIndex, 0.3f);
    rig.set (Node::lowCrossoverIndex, 150.0f);

    rig.background.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    rig.background.setVisible (true);

    // Frames alternate with audio until both analysers have drawn a spectrum.
    const auto input = rig.node->getInputAnalyzer();
    const auto output = rig.node->getOutputAnalyzer();
    ASSERT_TRUE (pumpMessagesUntil ([&] {
        rig.runBlocks (4);
        rig.display.vBlankCallback();
        return input->hasNewSpectrumPath() && output->hasNewSpectrumPath();
    },
                                    10000));

    rig.display.vBlankCallback();
    EXPECT_TRUE (input->isActive());
    EXPECT_FALSE (rig.display.getCurve().leftCurvePath.isEmpty());
    ASSERT_TRUE (rig.display.isCrossoverVisible());

    const auto image = renderComponentAtBothScales (rig.background, "response-display").scale1;
    const float lineX = rig.display.getCrossoverLinePath().getBounds().getCentreX();
    const float centreY = (float) displayHeight / 2.0f;

    // The line and its grip are grey1; the low band is shaded, the display right of it is not.
    EXPECT_TRUE (pixelsMatch (image, 1.0f, { { std::floor (lineX), centreY, HVXPalette::grey1, 40 } }));
    const auto shaded = pixelAt (image, 1.0f, lineX - 8.0f, 4.0f);
    EXPECT_NE (shaded, HVXPalette::grey10);

    // Some column carries the purple of the curve.
    bool purpleSeen = false;
    for (int y = 0; y < displayHeight && ! purpleSeen; ++y)
    {
        const auto c = image.getPixelAt (250, y);
        purpleSeen = c.getBlue() > 180 && c.getRed() > 100 && c.getGreen() < 150;
    }
    EXPECT_TRUE (purpleSeen);
}

// While blocks run the display repaints in every frame, but only what moved is painted anew: over
// frames in which only the spectra change the curve's picture and what lies behind the display
// are kept; after a control change the curve's picture is painted once, and kept again.
TEST (VarnelFilterResponse, AFramePaintsOnlyWhatMoved)
{
    DisplayRig rig;
    rig.setUp (HVXFilterMode::LowPass12, true);
    rig.set (Node::cutoffIndex, 800.0f);
    rig.background.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    rig.background.setVisible (true);

    const auto& curveLayer = rig.display.getCurveLayer();
    const auto& backdrop = rig.display.getBackdropLayer();
    const auto& base = rig.display.getBaseLayer();
    const auto frame = [&rig] {
        rig.runBlocks (2);
        rig.display.vBlankCallback();
        renderComponent (rig.background, 1.0f);
        juce::Thread::sleep (2);
    };

    // Settled, with spectra drawn: the picture with the input spectrum was painted a few times.
    rig.runBlocks (40);
    ASSERT_TRUE (pumpMessagesUntil ([&] {
        frame();
        return base.getNumRenders() > 3;
    },
                                    10000));

    // The display paints what lies behind it itself, so the window need not.
    EXPECT_TRUE (rig.display.isOpaque());

    const int curveRenders = curveLayer.getNumRenders();
    const int backdropRenders = backdrop.getNumRenders();
    const int baseRenders = base.getNumRenders();

    // Frames with new spectra: the spectra's picture is painted anew, nothing else.
    for (int f = 0; f < 20 || base.getNumRenders() < baseRenders + 3; ++f)
    {
        ASSERT_LT (f, 2000) << "the spectra never changed";
        frame();
    }

    EXPECT_EQ (curveLayer.getNumRenders(), curveRenders);
    EXPECT_EQ (backdrop.getNumRenders(), backdropRenders);

    // A control change: the curve follows once its glide has settled, and is painted once.
    rig.set (Node::cutoffIndex, 3000.0f);
    rig.runBlocks (40);
    const auto before = rig.display.getCurve().numUpdates;
    frame();
    EXPECT_EQ (rig.display.getCurve().numUpdates, before + 1);
    EXPECT_EQ (curveLayer.getNumRenders(), curveRenders + 1);

    for (int f = 0; f < 10; ++f)
        frame();

    EXPECT_EQ (curveLayer.getNumRenders(), curveRenders + 1);
    EXPECT_EQ (backdrop.getNumRenders(), backdropRenders);
}

TEST (VarnelFilterResponse, ADisabledDisplayDrawsNoCurveButKeepsTheLowBand)
{
    DisplayRig rig;
    rig.setUp (HVXFilterMode::LowPass12, true);
    rig.set (Node::cutoffIndex, 2000.0f);
    rig.runBlocks (40);
    rig.display.vBlankCallback();
    ASSERT_FALSE (rig.display.getCurve().leftCurvePath.isEmpty());

    const auto coloured = [] (const juce::Image& image) {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += image.getPixelAt (x, y).getBlue() > image.getPixelAt (x, y).getRed() + 40 ? 1 : 0;
        return count;
    };

    // The pad's handle is purple too; only the curves count here.
    rig.display.getXYPad().setVisible (false);
    const auto enabled = renderComponent (rig.background, 1.0f);
    rig.background.setEnabled (false);
    const auto disabled = renderComponent (rig.background, 1.0f);

    EXPECT_GT (coloured (enabled), 500);
    EXPECT_EQ (coloured (disabled), 0);

    // The low band stays shaded, only faded like everything of a disabled view.
    ASSERT_TRUE (rig.display.isCrossoverVisible());
    EXPECT_NE (pixelAt (disabled, 1.0f, 2.0f, 160.0f), HVXPalette::grey10);
}

// A display that hides or goes away takes its spectrum request back, so the analyser threads stop;
// a display whose node is released asks for nothing.
TEST (VarnelFilterResponse, WithdrawsItsSpectrumRequestWhenHiddenOrGone)
{
    TestProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    auto* node = dynamic_cast<Node*> (processor.getAudioGraphManager()->getNode (HVXAudioGraphManager::filterNodeId));
    const auto input = node->getInputAnalyzer();
    const auto output = node->getOutputAnalyzer();

    auto display = std::make_unique<HVXVarnelFilterResponse> (&processor);
    display->bindToNode (node, processor.getParameterManagerObject().getParameter (Node::lowCrossoverIndex));
    display->setBounds (0, 0, displayWidth, displayHeight);
    display->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    display->setVisible (true);

    display->vBlankCallback();
    EXPECT_TRUE (input->isActive());
    EXPECT_TRUE (output->isActive());

    display->setVisible (false);
    EXPECT_FALSE (input->isActive());
    EXPECT_FALSE (output->isActive());

    display->setVisible (true);
    display->vBlankCallback();
    ASSERT_TRUE (input->isActive());

    display.reset();
    EXPECT_FALSE (input->isActive());
    EXPECT_FALSE (output->isActive());

    // Released: the display asks the analysers for nothing, and draws its curve from the controls.
    HVXVarnelFilterResponse second (&processor);
    second.bindToNode (node, nullptr);
    second.setBounds (0, 0, displayWidth, displayHeight);
    second.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    second.setVisible (true);
    node->releaseResources();
    second.vBlankCallback();
    EXPECT_FALSE (input->isActive());
    EXPECT_EQ (second.getCurve().numUpdates, 1);
    EXPECT_TRUE (second.getCurve().isDrawnFromControls());
}

TEST (VarnelFilterResponse, TheHandlesDoubleClickPutsTheCrossoverBackToItsDefault)
{
    DisplayRig rig;
    auto& crossover = *rig.parameter (Node::lowCrossoverIndex);
    crossover.setValueNotifyingHost (0.9f);

    rig.display.getCrossoverHandle().onDoubleClick();
    EXPECT_FLOAT_EQ (crossover.getValue(), crossover.getDefaultValue());
}

// The display draws while the audio thread runs the node, and while the node is released and
// prepared again between blocks (as the graph does): no crash, no torn picture. Under
// ThreadSanitizer this is the race check of the whole display against the audio thread.
TEST (VarnelFilterResponse, DrawsSafelyWhileTheAudioThreadRunsAndReleases)
{
    DisplayRig rig;
    rig.setUp (HVXFilterMode::CombShift, true);
    rig.background.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    rig.background.setVisible (true);

    std::atomic<bool> stop { false };
    std::thread audio ([&] {
        for (int round = 0; ! stop.load(); ++round)
        {
            if (round % 8 == 7)
            {
                rig.node->releaseResources();
                rig.node->prepareToPlay (sampleRate, blockSize);
            }

            rig.parameter (Node::cutoffIndex)->setValue ((float) (round % 50) / 50.0f);
            rig.runBlocks (1, true);
        }
    });

    // Until the curve has followed the glide a few times, or the frames run out.
    for (int frame = 0; frame < 5000 && rig.display.getCurve().numUpdates < 10; ++frame)
    {
        rig.display.vBlankCallback();
        renderComponent (rig.background, 1.0f);
        std::this_thread::yield();
    }

    stop.store (true);
    audio.join();
    EXPECT_GT (rig.display.getCurve().numUpdates, 1);
}
} // namespace
