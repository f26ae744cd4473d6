/*
 * Assembles the common parts of an effect panel: background, level meters, gain and dry/wet
 * sliders, two switches and an optional preset bar handed in from outside. The constructor creates
 * everything except the bar, and resized() places the parts at fixed native coordinates, with the
 * bar and the dry/wet slider following the panel's width. The sliders are created and laid out
 * here without being added as children, so they stay off the panel until they are added elsewhere.
 */
#include "gui/editor/HVXEffectPanelBase.h"

#include "gui/controls/HVXButtonLookTable.h"
#include "HVXAssets.h"
#include "gui/help/HVXHelpTexts.h"

namespace
{
constexpr int sliderKnobType = 12;
constexpr int dryWetKnobType = 13;

// The bottom row at native size.
const juce::Rectangle<int> presetBarBounds { 0, 1, 746, 26 };
// The left group runs outwards in: the slider ends at 9 + 130 = 139, and the send button starts 9
// pixels later at 148. The right side keeps the same gap, 569 + 130 = 699 to 708.
const juce::Rectangle<int> inputGainBounds { 9, 405, 130, 22 };
const juce::Rectangle<int> outputGainBounds { 569, 405, 130, 22 };
const juce::Rectangle<int> inputMeterBounds { 174, 406, 29, 20 };
const juce::Rectangle<int> outputMeterBounds { 543, 406, 29, 20 };
const juce::Rectangle<int> inputSendBounds { 148, 405, 20, 20 };
const juce::Rectangle<int> softClipBounds { 708, 405, 20, 20 };
constexpr int dryWetCentreOffset = 406;

std::unique_ptr<HVXKnobContainer> makeSlider (HVXProcessorInterface* processor, int knobType, const juce::String& tooltip)
{
    auto slider = std::make_unique<HVXKnobContainer> (processor);
    slider->setKnobType (knobType);
    slider->getKnob().setTooltip (tooltip);
    return slider;
}

// Accepts null, since a button style may carry no shadow. The style is a plain field, so the
// repaint has to be requested here, and an unchanged style costs none.
void setShadowStyle (HVXComponentShadow* shadow, int style)
{
    if (shadow == nullptr || shadow->style == style)
        return;

    shadow->style = style;
    shadow->repaint();
}
} // namespace

HVXEffectPanelBase::HVXEffectPanelBase (HVXProcessorInterface* processor)
    : HVXComponent (processor)
{
    // Added first so that it lies behind every child that follows.
    backplate = std::make_unique<HVXEffectPanelBackplate> (processor);
    addAndMakeVisible (*backplate);

    inputMeter = std::make_unique<HVXEffectPanelMiniMeter> (processor);
    outputMeter = std::make_unique<HVXEffectPanelMiniMeter> (processor);
    addAndMakeVisible (*inputMeter);
    addAndMakeVisible (*outputMeter);

    // The sliders join the panel only once bound, so that none shows a value that is not the node's.
    inputGainSlider = makeSlider (processor, sliderKnobType, HVXHelpTexts::inputGain);
    outputGainSlider = makeSlider (processor, sliderKnobType, HVXHelpTexts::outputGain);
    dryWetSlider = makeSlider (processor, dryWetKnobType, HVXHelpTexts::dryWet);

    inputSendModeButton = std::make_unique<HVXButton> (processor);
    inputSendModeButton->setStyle (HVXButtonLookTable::neumorphicSvg);
    inputSendModeButton->getStyle().icon.setSvgData (HVXAssets::inputSendIcon_svg, (size_t) HVXAssets::inputSendIcon_svgSize);
    inputSendModeButton->setTooltip (HVXHelpTexts::inputSendMode);
    setShadowStyle (inputSendModeButton->getStyle().shadow.get(), shadowStyleOfSwitches);
    addAndMakeVisible (*inputSendModeButton);

    softClipButton = std::make_unique<HVXThreeStateButton> (processor);
    softClipButton->icon.setSvgData (HVXAssets::limiterIcon_svg, (size_t) HVXAssets::limiterIcon_svgSize);
    softClipButton->setTooltip (HVXHelpTexts::softClipLimiter);
    setShadowStyle (&softClipButton->getShadow(), shadowStyleOfSwitches);
    addAndMakeVisible (*softClipButton);
}

// Explicit resets fix the order of destruction whatever the order of the member declarations, and
// each child leaves the panel while the panel still exists.
HVXEffectPanelBase::~HVXEffectPanelBase()
{
    dryWetSlider.reset();
    outputGainSlider.reset();
    inputGainSlider.reset();
    outputMeter.reset();
    inputMeter.reset();
    backplate.reset();
    presetBar.reset();
    softClipButton.reset();
    inputSendModeButton.reset();
}

// Takes ownership of the bar; passing null just removes the current one. The old bar leaves the
// child list before the assignment destroys it.
void HVXEffectPanelBase::setPresetBar (std::unique_ptr<juce::Component> bar)
{
    if (presetBar != nullptr)
        removeChildComponent (presetBar.get());

    presetBar = std::move (bar);

    if (presetBar != nullptr)
    {
        addAndMakeVisible (*presetBar);
        // A bar may arrive before the panel has been laid out. Its width is then 0, so the native
        // width stands in until resized() sets the real one.
        presetBar->setBounds (presetBarBounds.withWidth (getWidth() > 0 ? getWidth() : nativeWidth));
    }
}

void HVXEffectPanelBase::resized()
{
    const int w = getWidth();

    backplate->setBounds (getLocalBounds());

    if (presetBar != nullptr)
        presetBar->setBounds (presetBarBounds.withWidth (w));

    inputGainSlider->setBounds (inputGainBounds);
    // Half the slider's height is added to the offset, so its top edge sits at y = 406 whatever
    // its height: 40 high gives a centre of 426. The slider's own size is used as it is, so it
    // must be set before this runs.
    dryWetSlider->setCentrePosition (w / 2, dryWetSlider->getHeight() / 2 + dryWetCentreOffset);
    outputGainSlider->setBounds (outputGainBounds);
    inputMeter->setBounds (inputMeterBounds);
    outputMeter->setBounds (outputMeterBounds);
    inputSendModeButton->setBounds (inputSendBounds);
    softClipButton->setBounds (softClipBounds);
}

// Reaches the direct children present at the time of the call; a slider that has not joined the
// panel yet keeps its state.
void HVXEffectPanelBase::updateEnablement()
{
    for (auto* child : getChildren())
        child->setEnabled (true);

    backplate->setEnabled (true);
}
