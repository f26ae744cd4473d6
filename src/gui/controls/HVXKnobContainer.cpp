/*
 * Puts a knob, its labels, a modulation slider and an assignment drop-down into one control bound
 * to a single parameter. The knob's look decides sizes, places and fonts, so a look must be built
 * before anything is laid out. Binding, highlight changes and finished preset loads all lead to
 * the same check of which modulator to show. A per-frame callback compares the modulated value
 * with the one last drawn, switching between direct drawing while it moves and the look's choice
 * of cached image once it rests. Label modes follow the pointer, the modulation slider and
 * messages from the bus.
 */
#include "gui/controls/HVXKnobContainer.h"

#include "foundation/HVXMessageManagerInterface.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSharedVocabulary.h"
#include "gui/controls/HVXKnobType.h"
#include "gui/controls/HVXKnobTypeFactory.h"
#include "gui/help/HVXHelpTexts.h"
#include "params/HVXModulationManager.h"
#include "params/HVXModulationRouting.h"
#include "params/HVXParameterManagerInterface.h"

namespace
{
// Label placement: the default row at the bottom, or a fixed row where the look names one.
constexpr int defaultLabelRowFromBottom = 20;
constexpr int defaultLabelHeight = 16;
constexpr int fixedLabelHeight = 14;
constexpr int steelMiniLabelDrop = 4;
constexpr int steelMiniLabelTrim = 3;
constexpr int dryWetLabelFromRight = 59;
constexpr int dryWetLabelY = 2;
constexpr int dryWetLabelWidth = 35;
constexpr int dryWetLabelTrim = 6;
const juce::String dryWetName { "Wet" };

constexpr float haloGrowth = 4.0f;
constexpr float assignmentHaloStroke = 8.0f;
constexpr int modulationSourceChannel = 0;
} // namespace

HVXKnobContainer::HVXKnobContainer (HVXProcessorInterface* processorToUse)
    : HVXComponent (processorToUse),
      HVXParameterControlBase (processorToUse),
      HVXModulationHighlightState::Listener (processorToUse),
      knob (processorToUse, this)
{
    // Nested children are included, so the handler also hears events that begin on the knob, the
    // labels or the modulation slider.
    addMouseListener (&mouseHandler, true);

    for (const auto& name : { MessageNames::presetLoadFinished, MessageNames::beginCustomModChanges,
                              MessageNames::customModChanged, MessageNames::endCustomModChanges })
        subscribe (name);

    lockable = true;
    addAndMakeVisible (knob);
    // The knob lies at the back so that the labels, the modulation slider and the drop-down are
    // drawn over it and get the mouse first.
    knob.toBack();

    // A single click opens the editor. The labels are added hidden, as setKnobType decides which
    // of them is shown.
    auto setUpLabel = [this] (HVXLabel& label) {
        label.setEditable (true, false, false);
        label.setJustificationType (juce::Justification::centred);
        label.setWantsKeyboardFocus (false);
        label.setBufferedToImage (true);
        addChildComponent (label);
    };

    parameterLabel = std::make_unique<HVXParameterLabel> (processorToUse);
    setUpLabel (*parameterLabel);
    propertyLabel = std::make_unique<HVXPropertyLabel> (processorToUse);
    setUpLabel (*propertyLabel);

    modulationSlider = std::make_unique<HVXModulationSlider> (processorToUse, this);
    addChildComponent (*modulationSlider);

    assignmentDropdown = std::make_unique<HVXModulationAssignmentDropdown> (processorToUse);
    assignmentDropdown->setTooltip (HVXHelpTexts::viewModulationConnections);
    assignmentDropdown->onViewInMatrix = [this] { showInModulationMatrix(); };
    addChildComponent (*assignmentDropdown);

    // This comes after the children are created, because it sets label text and visibility and
    // lays out the slider and the drop-down without checking that they exist.
    setKnobType (defaultKnobType);
    setWantsKeyboardFocus (false);

    if (auto* look = knob.getLook())
    {
        parameterLabel->textColour = look->getLabelColour();
        propertyLabel->textColour = look->getLabelColour();
    }

    setCallVBlankCallback (true);
}

HVXKnobContainer::~HVXKnobContainer()
{
    // The handler and this listener are detached while the children they are attached to still
    // exist.
    removeMouseListener (&mouseHandler);
    onMouseEnter = nullptr;
    onMouseExit = nullptr;
    modulationSlider->removeListener (this);
    assignmentDropdown.reset();
    modulationSlider.reset();
    parameterLabel.reset();
    propertyLabel.reset();
}

//==============================================================================
void HVXKnobContainer::setKnobType (int type)
{
    // Changes the look and everything that depends on it: size, visible label, label text,
    // modulation slider and layout. It can be called before a parameter is bound; the modulation
    // display is then left for parameterAttached.
    knobType = type;
    HVXKnobTypeFactory::buildLook (knob, type);
    auto* look = knob.getLook();

    if (look->sizesContainerToLook())
        setSize (look->getLookSize().getWidth(), look->getLookSize().getHeight());

    parameterLabel->setVisible (look->showsParameterLabel());
    propertyLabel->setVisible (false);
    // The override is set or emptied on each change of type, so the fixed name does not stay
    // behind when another type follows.
    parameterLabel->nameOverride = HVXKnobType::sanitised (type) == HVXKnobType::SliderHorizontalDryWet ? dryWetName : juce::String();
    parameterLabel->refreshText();

    if (registered)
        updateModulationDisplay();

    // A call of setSize lays the container out only when the size really changes, and two looks
    // may have the same size but different inner places.
    resized();
}

void HVXKnobContainer::resized()
{
    auto* look = knob.getLook();

    if (look == nullptr)
        return;

    // The two label classes are cast to their common base so that one loop can serve both. Font
    // and justification are set only on a difference, which saves needless repaints.
    for (auto* label : { static_cast<juce::Label*> (parameterLabel.get()), static_cast<juce::Label*> (propertyLabel.get()) })
    {
        if (label->getFont() != look->getLabelFont())
            label->setFont (look->getLabelFont());

        if (label->getJustificationType() != look->getLabelJustification())
            label->setJustificationType (look->getLabelJustification());
    }

    modulationSlider->setBounds (look->getModulationSliderBounds());
    assignmentDropdown->setBounds (look->getAssignmentBounds());

    const auto lookSize = look->getLookSize();

    // A look that dictates the size wins over the given bounds unless keepSize is set. The nested
    // call finds the sizes equal and goes on to the layout, so this repeats only once.
    if (look->sizesContainerToLook() && ! keepSize && (getWidth() != lookSize.getWidth() || getHeight() != lookSize.getHeight()))
    {
        // Re-centred on the old centre; the new bounds lay the container out again.
        const auto centreX = getX() + getWidth() / 2;
        // At x 10 and width 50 the centre is 35; a look 70 wide then goes to x 0 and keeps that
        // centre.
        const auto centreY = getY() + getHeight() / 2;
        setBounds (centreX - lookSize.getWidth() / 2, centreY - lookSize.getHeight() / 2,
                   lookSize.getWidth(), lookSize.getHeight());
        return;
    }

    knob.setBounds (look->getSliderBounds());
    layOutLabels();
}

juce::Rectangle<int> HVXKnobContainer::getLabelBounds() const
{
    auto* look = knob.getLook();

    if (look == nullptr)
        return {};

    const auto W = getWidth();
    const auto H = getHeight();

    // This type has its label at the right end instead of in a row below: a container of 120 by 20
    // gives x 61, y 2, width 35 and height 14.
    if (HVXKnobType::sanitised (knobType) == HVXKnobType::SliderHorizontalDryWet)
        return { W - dryWetLabelFromRight, dryWetLabelY, dryWetLabelWidth, H - dryWetLabelTrim };

    // The width is worked out in float and then cut: 0.7 of 130 pixels is 91, not 90.
    const float fraction = look->getLabelWidthFraction();
    const float widthInFloat = fraction * (float) W;
    const auto w = (int) widthInFloat;
    // A label row of 0 means that the look names none, so it cannot ask for the very top. At a
    // height of 80 the default row starts at 60 and is 16 high.
    auto y = look->getLabelY() != 0 ? look->getLabelY() : H - defaultLabelRowFromBottom;
    auto h = look->getLabelY() != 0 ? fixedLabelHeight : defaultLabelHeight;
    const auto slider = look->getSliderBounds();

    // Alignment 1 centres the label on the slider and 0 on the container; other values leave it at
    // the left edge.
    int x = 0;

    if (look->getLabelAlignment() == 1)
        x = slider.getX() + slider.getWidth() / 2 - w / 2;
    else if (look->getLabelAlignment() == 0)
        x = W / 2 - w / 2;

    const auto type = HVXKnobType::sanitised (knobType);

    if (type == HVXKnobType::RotaryLightSteelMini || type == HVXKnobType::RotaryDarkSteelMini)
    {
        // For these two types a default row at 60, 16 high, becomes one at 64, 13 high: lower but
        // hardly further down at its bottom edge.
        y += steelMiniLabelDrop;
        h -= steelMiniLabelTrim;
    }

    return { x, y, w, h };
}

void HVXKnobContainer::layOutLabels()
{
    // Both labels share one place, so showing the other one needs no new layout.
    const auto bounds = getLabelBounds();
    parameterLabel->setBounds (bounds);
    propertyLabel->setBounds (bounds);
}

//==============================================================================
void HVXKnobContainer::parameterAttached()
{
    // The container's own binding is already in place here and is passed on to the children. The
    // label mode comes last, so a newly bound knob starts by showing its name.
    knob.bindToParameter (parameterIndex);
    parameterLabel->bindToParameter (parameterIndex);
    assignmentDropdown->parameterIndex = parameterIndex;
    updateModulationDisplay();
    parameterLabel->setDisplayMode (HVXKnobContainer::LabelMode::name);
}

void HVXKnobContainer::updateFromParameter (float, float)
{
    repaint();

    // Away from the pointer the label falls back to the name. Under it the present mode is kept,
    // except while the modulation slider or drop-down is pressed or the label is edited, so that a
    // changing parameter does not disturb the readout.
    if (isMouseOverOrDragging (true))
    {
        if (isPressedOn (*modulationSlider) || isPressedOn (*assignmentDropdown) || parameterLabel->isBeingEdited())
            parameterLabel->setDisplayMode (HVXKnobContainer::LabelMode::name);
    }
    else
    {
        parameterLabel->setDisplayMode (HVXKnobContainer::LabelMode::name);
    }

    // A knob with a custom modulation index also announces its value on the bus, where containers
    // showing that modulator pick it up in messageReceived.
    if (customModulationIndex >= 0)
        if (auto* bus = processor != nullptr ? processor->getMessageManager() : nullptr)
            bus->postMessage (MessageNames::customModChanged, customModulationIndex, knob.getValue());
}

// Finds the modulator to show and rebinds the slider to its amount for this parameter. The result
// is -1 when the parameter cannot be modulated, no modulator is highlighted or the two are not
// connected.
void HVXKnobContainer::updateModulationDisplay()
{
    if (! registered || parameter == nullptr)
        return;

    auto* manager = processor != nullptr ? processor->getModulationManager() : nullptr;
    auto* routing = manager != nullptr ? manager->getRouting() : nullptr;
    const auto& definition = parameter->getDefinition();
    auto shown = -1;

    if (manager != nullptr && routing != nullptr && definition.modulatable)
    {
        const auto candidate = manager->getHighlightState().getDisplayedModulator();

        // Each modulatable parameter has its own run of destination channels, one for each
        // modulator: with an offset of 10, modulator 2 arrives at channel 12.
        if (candidate >= 0
            && routing->isConnected (HVXModulationManager::modulatorNodeId, modulationSourceChannel, definition.nodeId,
                                     definition.modulationIndexOffset + candidate))
            shown = candidate;
    }

    // An unchanged modulator keeps its binding, so repeated highlight or preset messages do not
    // interrupt a drag on the slider.
    if (shown == modulationSlider->modulatorIndex)
        return;

    // The old binding is dropped before the indices change, so no update for the former modulator
    // arrives under the new index. The knob gets the same index to stay in agreement with the
    // slider.
    modulationSlider->unbind();
    modulationSlider->modulatorIndex = shown;
    modulationSlider->parameterIndex = parameterIndex;
    knob.shownModulatorIndex = shown;

    if (shown >= 0)
    {
        // JUCE keeps a listener only once, so adding it again at each change of modulator causes
        // no double callbacks.
        modulationSlider->addListener (this);
        modulationSlider->bindToProperty (definition.nodeId,
                                          definition.getModulationPropertyName (HVXParameterSpec::modAmount, shown));
        modulationSlider->setVisible (true);
    }
    else
    {
        modulationSlider->setVisible (false);
    }

    assignmentDropdown->setVisible (false);
}

void HVXKnobContainer::modulationHighlightChanged()
{
    updateModulationDisplay();
}

//==============================================================================
void HVXKnobContainer::sliderValueChanged (juce::Slider* slider)
{
    // Only the modulation slider changes the label here; other sliders are ignored.
    if (slider == modulationSlider.get())
        parameterLabel->setDisplayMode (HVXKnobContainer::LabelMode::modulatedValue, modulationSlider->modulatorIndex);
}

void HVXKnobContainer::sliderDragStarted (juce::Slider* slider)
{
    // Shows the modulated value as soon as the drag starts, before the first movement changes
    // anything.
    sliderValueChanged (slider);
}

void HVXKnobContainer::sliderDragEnded (juce::Slider* slider)
{
    if (slider == modulationSlider.get())
        customDisplayShown = false;
}

//==============================================================================
bool HVXKnobContainer::isPressedOn (juce::Component& component) const
{
    // Children count too, so a press on a part inside the component is also found.
    return component.isMouseButtonDown (true);
}

void HVXKnobContainer::mouseEnter (const juce::MouseEvent& event) { mouseHandler.handleMouseEnter (event); }
void HVXKnobContainer::mouseExit (const juce::MouseEvent& event) { mouseHandler.handleMouseExit (event); }
void HVXKnobContainer::mouseDown (const juce::MouseEvent& event) { mouseHandler.handleMouseDown (event); }
void HVXKnobContainer::mouseDoubleClick (const juce::MouseEvent& event) { mouseHandler.handleMouseDoubleClick (event); }

void HVXKnobContainer::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // A wheel event that the knob does not take goes to the base class, which hands it to the
    // parent, so a scrolling view around the knob still moves.
    if (! mouseHandler.knobTakesWheel (event))
        juce::Component::mouseWheelMove (event, wheel);
}

bool HVXKnobContainer::isInterestedInDragSource (const SourceDetails& details)
{
    return mouseHandler.isInterestedInDragSource (details);
}

void HVXKnobContainer::itemDropped (const SourceDetails& details)
{
    mouseHandler.itemDropped (details);
}

void HVXKnobContainer::showInModulationMatrix()
{
    mouseHandler.showInModulationMatrix();
}

void HVXKnobContainer::selectCustomModulatorInMatrix()
{
    mouseHandler.selectCustomModulatorInMatrix();
}

//==============================================================================
void HVXKnobContainer::paint (juce::Graphics& g)
{
    // A transparent colour means no highlight. The container paints before its children, so the
    // halo appears behind the slider and the drop-down and only its rim shows.
    if (highlightColour.isTransparent())
        return;

    g.setColour (highlightColour);

    // The halo grows by 4 pixels on each side: a slider 20 pixels wide gets an ellipse 28 wide.
    if (modulationSlider->isVisible())
        g.fillEllipse (modulationSlider->getBounds().toFloat().expanded (haloGrowth));

    if (assignmentDropdown->isVisible() && ! assignmentDropdown->shape.isEmpty())
    {
        // The shape is in the drop-down's own coordinates and is moved to its place here. Half of
        // the 8-pixel stroke falls outside it, which gives the same 4-pixel rim as the slider's
        // halo.
        const auto& shape = assignmentDropdown->shape;
        const auto placed = juce::AffineTransform::translation (assignmentDropdown->getPosition().toFloat());
        g.fillPath (shape, placed);
        g.strokePath (shape, juce::PathStrokeType (assignmentHaloStroke), placed);
    }
}

//==============================================================================
float HVXKnobContainer::managerModulatedValue (int index) const
{
    auto* parameters = processor != nullptr ? processor->getParameterManager() : nullptr;
    // Without a parameter manager the value is 0, so the frame callback can compare it without a
    // further check.
    return parameters != nullptr ? parameters->getModulatedValue (index) : 0.0f;
}

// Runs once per display frame and decides whether to redraw, settle or do nothing. Knobs that are
// off screen or disabled stop here, which leaves their animation state as it is.
void HVXKnobContainer::vBlankCallback()
{
    if (! isShownOnScreen() || HVXKnobContainerMouseHandler::isDisabledWithAncestors (*this))
        return;

    if (! registered || parameter == nullptr)
    {
        if (animating)
            finishAnimating();

        return;
    }

    // The linked control is checked first, since its value can move while this knob's own stands
    // still. Storing the new value before refreshing keeps the next frame from taking it for
    // another change.
    if (linkedControl != nullptr && linkedControl->registered)
    {
        const auto linked = managerModulatedValue (linkedControl->parameterIndex);

        if (linked != linkedValue)
        {
            linkedValue = linked;
            refreshDisplayState();
            return;
        }
    }

    // An exact comparison is right here, as refreshDisplayState stored the very value the manager
    // returned. Equality means nothing has moved since the last drawn frame, so an animation under
    // way can end.
    if (knob.displayState.modulatedValue == managerModulatedValue (parameterIndex))
    {
        if (animating)
            finishAnimating();

        return;
    }

    refreshDisplayState();
}

void HVXKnobContainer::refreshDisplayState()
{
    // While values move, the knob is drawn directly, because a cached image would have to be
    // rebuilt for each frame. This happens only at the first frame of a movement.
    if (! animating)
    {
        setBufferedToImage (false);
        animating = true;
    }

    auto& state = knob.displayState;
    const auto value = parameter->getValue();
    const auto modulated = managerModulatedValue (parameterIndex);
    const auto linked = knob.linkedControl != nullptr && knob.linkedControl->registered
                            ? managerModulatedValue (knob.linkedControl->parameterIndex)
                            : 0.0f;
    // Lists left over from an earlier state count as a change even if the values are equal, so
    // that they are cleared and the top layer is drawn once without them.
    const auto listsHeldSomething = ! (state.modulationStarts.empty() && state.modulationEnds.empty()
                                       && state.modulationColours.empty() && state.linkedStarts.empty()
                                       && state.linkedEnds.empty());

    if (value != state.value || modulated != state.modulatedValue || linked != state.linkedValue || listsHeldSomething)
    {
        state.value = value;
        state.modulatedValue = modulated;
        state.linkedValue = linked;
        state.clearLists();

        // Only the top layer follows the values, so the look's remaining layers need no redrawing.
        if (auto* look = knob.getLook())
            look->repaintTopLayer();
    }

    modulationSlider->repaint();

    // Hovering turns the label to the value, but not over a readout set by a message, during a
    // press on the modulation slider, over the drop-down or while text is being typed.
    if (! customDisplayShown && isMouseOverOrDragging (true) && ! isPressedOn (*modulationSlider)
        && ! assignmentDropdown->isMouseOverOrDragging() && ! parameterLabel->isBeingEdited())
        parameterLabel->setDisplayMode (HVXKnobContainer::LabelMode::value);

    // The linked control is held as a parameter control, so a cast across to the component class
    // is needed before it can be repainted; an unbound one is skipped.
    if (auto* linkedComponent = dynamic_cast<juce::Component*> (linkedControl); linkedComponent != nullptr
                                                                                && linkedControl->parameterIndex != -1)
        linkedComponent->repaint();
}

void HVXKnobContainer::finishAnimating()
{
    auto* look = knob.getLook();
    const auto buffered = look != nullptr && look->isBufferedToImage();
    // The earlier state has to be read before the next line, which may create or drop the cached
    // image.
    const auto wasBuffered = getCachedComponentImage() != nullptr;
    setBufferedToImage (buffered);
    animating = false;

    // A cached image blends the look's layers on a clear image, which rounds a little differently
    // from drawing them on the panel: without a repaint the screen keeps the last frames drawn
    // directly wherever nothing else happens to repaint, and the knob's pixels depend on that timing.
    if (buffered && ! wasBuffered)
        repaint();
}

//==============================================================================
void HVXKnobContainer::messageReceived (const HVXMessage* message)
{
    if (message == nullptr)
        return;

    if (message->name == MessageNames::presetLoadFinished)
    {
        // A preset can change the modulation connections without a change of highlight, so the
        // shown modulator is worked out again.
        updateModulationDisplay();
        return;
    }

    if (message->name == MessageNames::beginCustomModChanges || message->name == MessageNames::customModChanged)
    {
        const auto& args = message->args;
        // Argument 3 limits the message to one parameter; left void, it applies to each container
        // that shows the modulator named in argument 0.
        const auto forThisParameter = args[3].isVoid() || (int) args[3] == parameterIndex;

        if ((int) args[0] == modulationSlider->modulatorIndex && modulationSlider->isVisible() && forThisParameter)
        {
            // The bus carries the mode as a number; one the label does not know shows the name.
            parameterLabel->setDisplayMode (static_cast<LabelMode> ((int) args[2]), (int) args[0]);
            // While this is set, hovering does not replace the custom readout with the plain
            // value.
            customDisplayShown = true;
        }

        return;
    }

    // Only a container that took up a custom readout returns to the name, so the end message
    // leaves the other labels alone.
    if (message->name == MessageNames::endCustomModChanges && customDisplayShown)
    {
        customDisplayShown = false;
        parameterLabel->setDisplayMode (HVXKnobContainer::LabelMode::name);
    }
}
