#include "dsp/analyser/HVXFrequencyAnalyzer.h"
#include "graph/HVXAudioGraphManager.h"
#include "gui/editor/HVXVarnelFilterResponse.h"
#include "params/HVXParameter.h"
#include "plugin/HVXVarnelFilterNode.h"

#include "BenchProcessorSupport.h"
#include "gui/editor/DesktopSearch.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// One frame of the response display while audio plays: the repaint of the display's rectangle in
// the product's editor, everything that paints there included (what lies under the display, the
// spectra of noise, the curves and their fills, the pad), painted with the software renderer into
// an image of the rectangle at pixel scale 1 and 2, as a window's repaint paints it. The editor
// lies offscreen; a stand-in view keeps the analysers running as a showing display does.
//   BM_ResponseDisplayFrame/scale:<1|2>/change:0  frames in which only the spectra move
//   BM_ResponseDisplayFrame/scale:<1|2>/change:1  the first frame after a control change (the
//                                                 cutoff, moved between two values and settled)
// Between the timed paints, untimed, a frame's worth of audio runs and the display's frame
// callback takes its turn.
namespace
{
using varnel::bench::BenchProcessor;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int blocksPerFrame = 2;
constexpr int settlingFrames = 100;
constexpr int spectrumWaitMs = 5;
constexpr float noiseLevel = 0.25f;
constexpr float cutoffs[] = { 900.0f, 1400.0f };

class DisplayFrameRig
{
public:
    explicit DisplayFrameRig (float pixelScale)
        : processor (BenchProcessor::create (0, sampleRate, blockSize)),
          editor (processor->createEditor()),
          scale (pixelScale),
          buffer (2, blockSize)
    {
        display = varnel::test::findChildShownOrNot<HVXVarnelFilterResponse> (*editor);
        node = dynamic_cast<HVXVarnelFilterNode*> (processor->getAudioGraphManager()->getNode (HVXAudioGraphManager::filterNodeId));
        cutoff = node->getParameterHandler().getParameter (HVXVarnelFilterNode::cutoffIndex);
        area = editor->getLocalArea (display, display->getLocalBounds());
        image = juce::Image (juce::Image::RGB, juce::roundToInt ((float) area.getWidth() * scale),
                             juce::roundToInt ((float) area.getHeight() * scale), true);

        for (const auto& analyzer : { node->getInputAnalyzer(), node->getOutputAnalyzer() })
            analyzer->getSpectrumForView (&standInView, display->getLocalBounds(), true);

        // The curve settles, and both analysers deliver an outline of the noise.
        for (int frame = 0; frame < settlingFrames || ! spectraReady(); ++frame)
        {
            advanceFrame();

            if (frame >= settlingFrames)
                juce::Thread::sleep (spectrumWaitMs);
        }

        paintFrame();
    }

    ~DisplayFrameRig()
    {
        for (const auto& analyzer : { node->getInputAnalyzer(), node->getOutputAnalyzer() })
            analyzer->getSpectrumForView (&standInView, display->getLocalBounds(), false);

        editor.reset();
    }

    void runFrameOfAudio()
    {
        juce::MidiBuffer midi;

        for (int b = 0; b < blocksPerFrame; ++b)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, (random.nextFloat() * 2.0f - 1.0f) * noiseLevel);

            processor->processBlock (buffer, midi);
        }
    }

    // The cutoff to the other of two values, with enough audio for its glide to settle, and the
    // frame that takes it up.
    void changeControl()
    {
        nextCutoff = 1 - nextCutoff;
        cutoff->setValueNotifyingHost (cutoff->getCurrentMapping().convertTo0to1 (cutoffs[nextCutoff]));
        runFrameOfAudio();
        display->vBlankCallback();
    }

    void advanceFrame()
    {
        runFrameOfAudio();
        display->vBlankCallback();
    }

    void paintFrame()
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.setOrigin (-area.getPosition());
        g.reduceClipRegion (area);
        editor->paintEntireComponent (g, true);
    }

private:
    bool spectraReady() const
    {
        return node->getInputAnalyzer()->hasNewSpectrumPath() && node->getOutputAnalyzer()->hasNewSpectrumPath();
    }

    std::unique_ptr<BenchProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    HVXVarnelFilterResponse* display = nullptr;
    HVXVarnelFilterNode* node = nullptr;
    HVXParameter* cutoff = nullptr;
    juce::Rectangle<int> area;
    float scale;
    juce::Image image;
    juce::AudioBuffer<float> buffer;
    juce::Random random { 3 };
    int nextCutoff = 0;
    int standInView = 0;
};
} // namespace

static void BM_ResponseDisplayFrame (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    DisplayFrameRig rig ((float) state.range (0));
    const bool change = state.range (1) != 0;

    for (auto _ : state)
    {
        state.PauseTiming();

        if (change)
            rig.changeControl();
        else
            rig.advanceFrame();

        state.ResumeTiming();
        rig.paintFrame();
    }
}
BENCHMARK (BM_ResponseDisplayFrame)->ArgNames ({ "scale", "change" })->ArgsProduct ({ { 1, 2 }, { 0, 1 } })->Unit (benchmark::kMicrosecond);
