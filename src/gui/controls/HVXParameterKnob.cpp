/*
 * Couples a JUCE slider working in plain units to a parameter holding a normalised value. The knob
 * listens to itself: slider callbacks convert through toNormalised and write to the parameter,
 * while updateFromParameter carries values the other way without notifying, so the two directions
 * do not feed each other. pressedByUser links the mouse handlers and makes incoming values wait
 * until the drag ends. Every change of value or modulation ends in a repaint of the look, if there
 * is one.
 */
#include "gui/controls/HVXParameterKnob.h"

namespace
{
// The rotary sweep, clockwise from twelve o'clock: 270 degrees with the gap at the bottom.
constexpr float rotaryStartAngle = 3.9269907f;
// Given past a full turn so that it stays above the start: 8.639 is 495 degrees, the same
// direction as 135, and 495 less the start's 225 gives the sweep of 270.
constexpr float rotaryEndAngle = 8.6393795f;
constexpr double velocitySensitivity = 1.0;
constexpr int velocityThreshold = 1;
constexpr double velocityOffset = 0.0;
} // namespace

void HVXParameterKnob::DisplayState::clearLists()
{
    // Only the lists are emptied; the three single values keep what they hold.
    modulationStarts.clear();
    modulationEnds.clear();
    modulationColours.clear();
    linkedStarts.clear();
    linkedEnds.clear();
}

HVXParameterKnob::HVXParameterKnob (HVXProcessorInterface* processorToUse, juce::Component* owningContainer)
    : HVXParameterControlBase (processorToUse),
      container (owningContainer)
{
    addListener (this);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setSliderSnapsToMousePosition (false);
    setMouseDragSensitivity (dragSensitivityPixels);
    // Holding shift swaps the drag into velocity mode with these settings.
    setVelocityModeParameters (velocitySensitivity, velocityThreshold, velocityOffset, true,
                               juce::ModifierKeys::shiftModifier);
    setRotaryParameters (rotaryStartAngle, rotaryEndAngle, true);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
}

HVXParameterKnob::~HVXParameterKnob()
{
    // The look goes first, while the knob that its layers draw from is still whole.
    look.reset();
    displayState.clearLists();
    removeListener (this);
}

void HVXParameterKnob::setLook (std::unique_ptr<HVXKnobLayerGroupBase> newLook)
{
    look = std::move (newLook);

    if (look == nullptr)
        return;

    addAndMakeVisible (*look);
    setSliderStyle (look->getSliderStyle());

    const auto bounds = look->getSliderBounds();

    // A width of 0 means that the look sets no size of its own, and the knob keeps the one it has.
    if (bounds.getWidth() != 0)
        setSize (bounds.getWidth(), bounds.getHeight());

    // setSize calls resized only when the size changes, so the look is also placed here.
    look->setBounds (getLocalBounds());
}

float HVXParameterKnob::toNormalised (double plainValue) const
{
    if (parameter == nullptr)
        return 0.0f;

    // The range's own conversion, skew and symmetric skew included, limited to 0..1.
    const auto& range = parameter->getCurrentMapping().normalisableRange;
    // With a linear range of 0 to 200, 50 gives 0.25, and 250 is first limited to 200 and gives 1.
    return (float) juce::jlimit (0.0, 1.0, range.convertTo0to1 (juce::jlimit (range.start, range.end, plainValue)));
}

bool HVXParameterKnob::isHeldByUser() const
{
    return pressedByUser || isMouseButtonDown (false);
}

void HVXParameterKnob::paint (juce::Graphics&)
{
    // The look's layers draw the knob.
}

void HVXParameterKnob::resized()
{
    if (look == nullptr)
        return;

    const auto bounds = look->getSliderBounds();

    // The look's size wins over one given from outside. The nested call finds both sizes equal,
    // which ends the recursion.
    if (bounds.getWidth() != 0 && (getWidth() != bounds.getWidth() || getHeight() != bounds.getHeight()))
    {
        setSize (bounds.getWidth(), bounds.getHeight()); // comes back here with the final size
        return;
    }

    look->setBounds (getLocalBounds());
}

void HVXParameterKnob::mouseDown (const juce::MouseEvent& event)
{
    // The right button belongs to the container's menu.
    if (event.mods.isRightButtonDown())
        return;

    // Set before the slider sees the press, since the slider may start its drag and change its
    // value within that call.
    pressedByUser = true;
    juce::Slider::mouseDown (event);
}

void HVXParameterKnob::mouseDrag (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() || ! pressedByUser)
        return;

    juce::Slider::mouseDrag (event);
}

void HVXParameterKnob::mouseUp (const juce::MouseEvent& event)
{
    // A press that mouseDown turned away never reached the slider, so its release must not either.
    if (! pressedByUser)
        return;

    // Released before the slider ends its drag, so that the end shows the parameter's value.
    pressedByUser = false;
    juce::Slider::mouseUp (event);
}

void HVXParameterKnob::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        return;

    juce::Slider::mouseDoubleClick (event);
}

void HVXParameterKnob::sliderValueChanged (juce::Slider*)
{
    if (parameter == nullptr)
        return;

    // The parameter's notice may come straight back to updateFromParameter, which ignores it
    // during a drag and otherwise sets the slider silently.
    parameter->setValueNotifyingHost (toNormalised (getValue()));

    if (look != nullptr)
        look->repaintAllLayers();
}

void HVXParameterKnob::sliderDragStarted (juce::Slider*)
{
    if (parameter != nullptr)
        parameter->beginChangeGesture();
}

void HVXParameterKnob::sliderDragEnded (juce::Slider*)
{
    if (parameter == nullptr)
        return;

    // The gesture is closed before the value is read back, and the read-back sends nothing to the
    // host.
    parameter->endChangeGesture();

    // What the host wrote meanwhile wins once the user lets go.
    updateFromParameter (parameter->getValue(), parameter->getPlainValue());
}

void HVXParameterKnob::updateFromParameter (float, float mappedValue)
{
    if (isHeldByUser())
        return; // the user's drag wins

    // Notifying here would write the host's own automation back to it as a user's change.
    setValue (mappedValue, juce::dontSendNotification);

    if (look != nullptr)
        look->repaintAllLayers();
}

void HVXParameterKnob::parameterAttached()
{
    updateFromMapping();
}

void HVXParameterKnob::updateFromMapping()
{
    if (parameter == nullptr)
        return;

    const auto& mapping = parameter->getCurrentMapping();
    setName (parameter->getName (1024));
    // The range must be in place before a value arrives; when binding, bindToParameter calls
    // updateFromParameter right after this.
    setNormalisableRange (mapping.normalisableRange);
    setDoubleClickReturnValue (true, mapping.defaultValue, juce::ModifierKeys::altModifier);
}

void HVXParameterKnob::updateModulationDisplay()
{
    if (look != nullptr)
        look->repaintAllLayers();
}
