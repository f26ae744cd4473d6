/*
 * Draws a load bar with its percentage while profiling is on, and lists the host's audio settings
 * on a click. Refreshing the state is the one place that switches the meter on: it sets the
 * processor's measuring, the frame callback and the hover repaints together. The frame callback
 * then stores new readings and asks for paints, and painting combines the latest reading with the
 * one before it.
 */
#include "gui/foundation/HVXCPUMeter.h"

#include "foundation/HVXGlobalInfoInterface.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSharedVocabulary.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace
{
constexpr float cornerSize = 4.0f;
constexpr float warningLoad = 0.75f;
constexpr juce::uint8 hoverAlpha = 0x1a;
constexpr int sampleRateItemId = 1;
} // namespace

HVXCPUMeter::HVXCPUMeter (HVXProcessorInterface* processor)
    : HVXComponent (processor)
{
    // The message only tells of a change, so the setting's present state is read once here.
    refreshProfilingState();
    subscribe (MessageNames::processorProfilingChanged);
}

HVXCPUMeter::~HVXCPUMeter()
{
    if (processorInterface != nullptr)
        processorInterface->setProfilingEnabled (false);
}

void HVXCPUMeter::refreshProfilingState()
{
    auto* globalInfo = processorInterface != nullptr ? processorInterface->getGlobalInfo() : nullptr;
    const auto profiling = globalInfo != nullptr && globalInfo->isDevFeatureEnabled (GlobalSettingsKeys::processorProfiling);

    if (profiling != isProfiling)
    {
        isProfiling = profiling;
        // Without this reset a meter switched on again could start with the load of its last
        // session, since painting takes the higher of the two values.
        latestLoad = 0.0f;
        lastPaintedLoad = 0.0f;
    }

    if (processorInterface != nullptr)
        processorInterface->setProfilingEnabled (profiling);

    setCallVBlankCallback (profiling);
    setRepaintsOnMouseActivity (profiling);
    repaint();
}

void HVXCPUMeter::messageReceived (const HVXMessage*)
{
    // The message's content is not used; the setting is read afresh, so a repeated message keeps
    // the loads as they are.
    refreshProfilingState();
}

void HVXCPUMeter::vBlankCallback()
{
    const auto load = processorInterface != nullptr ? processorInterface->getCpuLoad() : 0.0f;

    // The comparison is with the last accepted load, so slow drift adds up: from 0.50, a reading
    // of 0.505 is dropped and 0.512 is taken.
    if (std::abs (latestLoad - load) <= repaintThreshold)
        return;

    latestLoad = load;
    repaint();
}

juce::Colour HVXCPUMeter::barColour (float load)
{
    if (load >= 1.0f)
        return HVXPalette::red1;

    // The sine's argument runs from 0 at a load of 0.75 to half pi at 1, so the colour turns
    // quickly at first: 0.875 is already about 71 percent of the way to red.
    if (load >= warningLoad)
        return HVXPalette::purple2.interpolatedWith (
            HVXPalette::red1,
            juce::dsp::FastMathApproximations::sin ((load - warningLoad) * 4.0f * juce::MathConstants<float>::halfPi));

    return HVXPalette::purple2;
}

void HVXCPUMeter::paint (juce::Graphics& g)
{
    if (! isProfiling)
        return;

    const auto area = getLocalBounds().toFloat();
    juce::Graphics::ScopedSaveState saved (g);

    juce::Path clip;
    clip.addRoundedRectangle (area, cornerSize);
    g.reduceClipRegion (clip);
    g.fillAll (HVXPalette::grey9);

    // A falling load shows one paint late, so no single low reading hides a peak.
    const auto load = juce::jmax (latestLoad, lastPaintedLoad);
    // Stored after the maximum is taken. When the load falls from 0.8 to 0.3, this paint shows 80%
    // and the next one 30%.
    lastPaintedLoad = latestLoad;

    g.setColour (barColour (load));
    // A load above 1 makes the bar wider than the meter; the clip cuts it, while the text still
    // gives the full figure.
    g.fillRect (area.withWidth (area.getWidth() * load));

    if (isMouseOver (false))
        g.fillAll (HVXPalette::grey2.withAlpha (hoverAlpha));

    g.setFont (HVXFonts::text10());
    g.setColour (HVXPalette::grey2);
    g.drawText (juce::String (juce::roundToIntAccurate (load * 100.0f)) + "%", getLocalBounds(),
                juce::Justification::centred, true);

    // The reading painted is higher than the latest one: without a further paint the bar would
    // keep showing it while the load holds still.
    if (load != latestLoad)
        repaint();
}

juce::StringArray HVXCPUMeter::makeInfoTexts (double sampleRate, int blockSize, int latencySamples)
{
    auto latency = "Latency: " + juce::String (latencySamples) + " samples";

    // The check also keeps the division from a zero rate; 256 samples at 48000 Hz give 5.3 ms.
    if (sampleRate > 0.0)
        latency << " (" << juce::String ((double) latencySamples / sampleRate * 1000.0, 1) << " ms)";

    return { "Sample rate: " + juce::String (juce::roundToInt (sampleRate)) + " Hz",
             "Block size: " + juce::String (blockSize) + " samples",
             latency };
}

void HVXCPUMeter::mouseDown (const juce::MouseEvent&)
{
    if (! isProfiling || processorInterface == nullptr)
        return;

    auto& audioProcessor = processorInterface->getAudioProcessor();
    const auto texts = makeInfoTexts (audioProcessor.getSampleRate(), audioProcessor.getBlockSize(),
                                      audioProcessor.getLatencySamples());

    juce::PopupMenu menu;

    // Ids count up from 1 because a popup menu reserves 0 for being dismissed. The items are
    // disabled, as they are only there to be read.
    for (int i = 0; i < texts.size(); ++i)
        menu.addItem (sampleRateItemId + i, texts[i], false, false);

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this));
}
