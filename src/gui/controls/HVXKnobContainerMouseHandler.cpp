/*
 * Turns mouse events and drops on a knob container into label modes, bus messages, matrix
 * selections and parameter changes. Events of child components come in through the listener
 * overrides, which pass them to the same handle methods that serve the container's own events. No
 * state is kept here beyond the container reference: the handlers read and write the container's
 * fields and reach the modulation manager and the message bus through its processor, coping with
 * either being null. To show something in the matrix, the selection is stored in the matrix state
 * first and the open message is posted after it.
 */
#include "gui/controls/HVXKnobContainerMouseHandler.h"

#include "foundation/HVXMessageManagerInterface.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSharedVocabulary.h"
#include "gui/controls/HVXKnobContainer.h"
#include "gui/controls/HVXKnobType.h"
#include "gui/controls/HVXParameterContextMenu.h"
#include "online/HVXAnalyticsManagerInterface.h"
#include "params/HVXModulationManager.h"

namespace
{
constexpr int modulatorSelectedAction = 1;

// The modulation slider answers its own right-click.
const juce::String modulationSliderName { "ModSlider" };

// A drag description counts as a modulation source when it is an array holding the tag text and
// then the modulator index. The size is tested before any element is read, so callers may read
// element 1 once this returns true.
bool isModulationSource (const juce::var& description)
{
    return description.isArray() && description.size() >= 2 && description[0].toString() == "modulation source";
}

// Null when the container has no processor or the processor has no manager, so callers test the
// result before using it; toggleMatrix relies on the test its caller has already made.
HVXModulationManager* modulationManagerOf (const HVXKnobContainer& container)
{
    return container.processor != nullptr ? container.processor->getModulationManager() : nullptr;
}

HVXMessageManagerInterface* busOf (const HVXKnobContainer& container)
{
    return container.processor != nullptr ? container.processor->getMessageManager() : nullptr;
}

// Slider looks draw their matrix outline a little taller than the look.
float matrixOutlineGrowth (int type)
{
    switch (type)
    {
        case HVXKnobType::SliderHorizontalLarge: return 2.0f;
        case HVXKnobType::SliderHorizontalTiny: return 4.0f;
        case HVXKnobType::SliderHorizontalDryWet: return 5.0f;
        default: return 0.0f;
    }
}

// The part of the look the matrix marks as the knob is narrower than the knob's bounds.
float matrixKnobNarrowing (int type)
{
    switch (type)
    {
        case HVXKnobType::RotaryMacroSmall: return 10.0f;
        case HVXKnobType::RotaryGear: return 24.0f;
        case HVXKnobType::SliderHorizontalLarge: return 6.0f;
        case HVXKnobType::SliderHorizontalDryWet: return 22.0f;
        default: return 0.0f;
    }
}
} // namespace

// The container is still under construction when it creates this member, so the reference is
// merely stored and nothing is called on it here.
HVXKnobContainerMouseHandler::HVXKnobContainerMouseHandler (HVXKnobContainer& owner)
    : container (owner)
{
}

HVXKnobContainerMouseHandler::~HVXKnobContainerMouseHandler() = default;

//==============================================================================
bool HVXKnobContainerMouseHandler::isDisabledWithAncestors (const juce::Component& component)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (! c->isEnabled())
            return true;

    return false;
}

bool HVXKnobContainerMouseHandler::isFromChild (const juce::MouseEvent& event) const
{
    // For a child's event, eventComponent is that child. The container's own events are turned
    // away here because it hands those over itself; without this test they would be handled twice.
    return event.eventComponent != &container;
}

bool HVXKnobContainerMouseHandler::isKnobPart (const juce::Component* component) const
{
    // A null component fails all three casts and gives false. The modulation slider is not on this
    // list, so custom modulator actions are tied to the knob and its two labels.
    return dynamic_cast<const HVXParameterKnob*> (component) != nullptr
           || dynamic_cast<const HVXParameterLabel*> (component) != nullptr
           || dynamic_cast<const HVXPropertyLabel*> (component) != nullptr;
}

bool HVXKnobContainerMouseHandler::isInsideLinkedControl (const juce::Component* component) const
{
    // The linked control is held as a parameter control, so a cross-cast finds its component side.
    // No linked control, or one that is not a component, gives null and the answer false.
    auto* linked = dynamic_cast<juce::Component*> (container.linkedControl);
    return linked != nullptr && component != nullptr && (component == linked || linked->isParentOf (component));
}

bool HVXKnobContainerMouseHandler::startsCustomModulatorAction (const juce::Component* origin) const
{
    // Index 0 is a valid modulator; the default of -1 means the container has none of its own.
    return container.customModulationIndex >= 0 && isKnobPart (origin);
}

void HVXKnobContainerMouseHandler::postMessage (const juce::String& name) const
{
    if (auto* bus = busOf (container))
        bus->postMessage (name);
}

//==============================================================================
void HVXKnobContainerMouseHandler::mouseEnter (const juce::MouseEvent& event)
{
    if (isFromChild (event))
        handleMouseEnter (event);
}

void HVXKnobContainerMouseHandler::mouseExit (const juce::MouseEvent& event)
{
    if (isFromChild (event))
        handleMouseExit (event);
}

void HVXKnobContainerMouseHandler::mouseDown (const juce::MouseEvent& event)
{
    if (isFromChild (event))
        handleMouseDown (event);
}

void HVXKnobContainerMouseHandler::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (isFromChild (event))
        handleMouseDoubleClick (event);
}

//==============================================================================
void HVXKnobContainerMouseHandler::handleMouseEnter (const juce::MouseEvent& event)
{
    if (isDisabledWithAncestors (container))
        return;

    auto* origin = event.originalComponent;
    auto& label = container.getParameterLabel();
    auto& modulationSlider = container.getModulationSlider();

    // The order decides the label: the linked control comes first, then the modulation slider with
    // its own modulator's depth, then the plain value. That last case skips a label being edited,
    // so hovering does not replace what the user is typing.
    if (isInsideLinkedControl (origin))
    {
        label.setDisplayMode (HVXKnobContainer::LabelMode::random);
    }
    else if (origin == &modulationSlider)
    {
        container.hoveredModulationSlider = &modulationSlider;
        label.setDisplayMode (HVXKnobContainer::LabelMode::modulatedValue, modulationSlider.modulatorIndex);
    }
    else if (container.isMouseOver (true) && ! label.isBeingEdited())
    {
        label.setDisplayMode (HVXKnobContainer::LabelMode::value);
    }

    // Independent of the label mode chosen above. The message carries the modulator index and the
    // knob's present value, and handleMouseExit posts its counterpart under the same condition.
    if (startsCustomModulatorAction (origin))
        if (auto* bus = busOf (container))
            bus->postMessage (MessageNames::beginCustomModChanges, container.customModulationIndex, container.getKnob().getValue());

    if (container.onMouseEnter != nullptr)
        container.onMouseEnter();
}

void HVXKnobContainerMouseHandler::handleMouseExit (const juce::MouseEvent& event)
{
    if (isDisabledWithAncestors (container))
        return;

    auto* origin = event.originalComponent;
    auto& label = container.getParameterLabel();
    auto* modulationSlider = &container.getModulationSlider();

    if (isInsideLinkedControl (origin) || origin == modulationSlider)
    {
        if (origin == modulationSlider)
            container.hoveredModulationSlider = nullptr;

        // No hover test is needed here: if the pointer moves on to another part of the container,
        // that part's enter event follows this exit and sets the mode again.
        label.setDisplayMode (HVXKnobContainer::LabelMode::name);
    }
    else if (! (container.isMouseOver (true) || label.isBeingEdited() || container.getKnob().isMouseButtonDown (true)))
    {
        // Crossing from the knob to a label also sends an exit, while the pointer is still over
        // the container. The name therefore returns only once the pointer has left the container
        // and its children, no edit is open and no button is held on the knob, so a drag that runs
        // outside keeps its value in view.
        label.setDisplayMode (HVXKnobContainer::LabelMode::name);
    }

    if (startsCustomModulatorAction (origin))
    {
        if (auto* manager = modulationManagerOf (container))
            manager->getHighlightState().unhighlightModulator (container.customModulationIndex);

        postMessage (MessageNames::endCustomModChanges);
    }

    if (container.onMouseExit != nullptr)
        container.onMouseExit();
}

void HVXKnobContainerMouseHandler::handleMouseDown (const juce::MouseEvent& event)
{
    auto* origin = event.originalComponent;
    auto* manager = modulationManagerOf (container);

    // This runs before the disabled and linked-control test below, so a press on a disabled knob
    // still selects its modulator. A non-null manager implies a non-null processor, which is why
    // the processor is used unchecked inside.
    if (startsCustomModulatorAction (origin) && manager != nullptr)
    {
        manager->getHighlightState().setSelectedModulator (container.customModulationIndex);

        if (auto* analytics = container.processor->getAnalyticsManager())
            analytics->countUserAction (modulatorSelectedAction);
    }

    if (isInsideLinkedControl (origin) || isDisabledWithAncestors (container))
        return;

    const auto& mods = event.mods;

    // With Alt held, a right-click passes over the menu and goes on to the matrix steps below.
    if (mods.isRightButtonDown() && ! mods.isAltDown())
    {
        if (event.eventComponent == nullptr || event.eventComponent->getName() != modulationSliderName)
            showMenu (event);

        // Returns even where the modulation slider kept the click for itself, so a right-click
        // without Alt never reaches the matrix, not even with Ctrl held.
        return;
    }

    // toggleMatrix uses the manager without a test of its own, so this check has to stay ahead of
    // the call.
    if (manager == nullptr || ! manager->matrixViewAvailable)
        return;

    if (mods.isCtrlDown())
    {
        toggleMatrix (origin);
        return;
    }

    // A plain press moves the matrix to this container's modulator only if the matrix already has
    // a modulator selected. It posts no open message.
    if (startsCustomModulatorAction (origin) && manager->getMatrixState().getSelectedModulator() >= 0)
        selectCustomModulatorInMatrix();
}

void HVXKnobContainerMouseHandler::showMenu (const juce::MouseEvent& event)
{
    // The callback may run after the container has been deleted; the safe pointer is null by then,
    // where a plain one would dangle.
    juce::Component::SafePointer<HVXKnobContainer> self (&container);
    HVXParameterContextMenu (container, true).showForEvent (container, event, [self] {
        if (self != nullptr)
            self->repaint();
    });
}

// A control-click shows the container's own modulator, or the parameter, in the matrix, or closes
// the matrix where it shows that already.
void HVXKnobContainerMouseHandler::toggleMatrix (const juce::Component* origin)
{
    auto& matrix = modulationManagerOf (container)->getMatrixState();

    // The container's own modulator takes precedence over its parameter. With
    // customModulationIndex 2, a click on the knob closes the matrix if modulator 2 is selected
    // there, and otherwise selects 2 and opens it. A click on some other part falls through to the
    // parameter, and nothing happens if that is missing or not modulatable.
    if (startsCustomModulatorAction (origin))
    {
        if (matrix.getSelectedModulator() == container.customModulationIndex)
        {
            postMessage (MessageNames::closeModMatrix);
        }
        else
        {
            selectCustomModulatorInMatrix();
            postMessage (MessageNames::openModMatrix);
        }
    }
    else if (container.parameter != nullptr && container.parameter->getDefinition().modulatable)
    {
        if (matrix.getSelectedParameter() == container.parameterIndex)
        {
            postMessage (MessageNames::closeModMatrix);
        }
        else
        {
            showInModulationMatrix();
            postMessage (MessageNames::openModMatrix);
        }
    }
}

void HVXKnobContainerMouseHandler::handleMouseDoubleClick (const juce::MouseEvent& event)
{
    const auto& mods = event.mods;

    // The knob itself must be the origin: a double-click on a label, or on a child of the knob,
    // resets nothing.
    if (! container.registered || container.parameter == nullptr || event.originalComponent != &container.getKnob())
        return;

    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isRightButtonDown())
        return;

    // Without a gesture, as the knob's own reset beside it lands on the same value.
    container.parameter->setPlainValueNotifyingHost (container.parameter->getCurrentMapping().defaultValue);
}

bool HVXKnobContainerMouseHandler::knobTakesWheel (const juce::MouseEvent& event) const
{
    // Over the labels or the modulation slider the answer is false, even when the knob has its
    // wheel enabled.
    auto* origin = event.originalComponent;
    auto& knob = container.getKnob();
    return (origin == &knob || knob.isParentOf (origin)) && knob.isScrollWheelEnabled();
}

//==============================================================================
bool HVXKnobContainerMouseHandler::isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details) const
{
    auto* manager = modulationManagerOf (container);
    // The description is checked before its element 1 is read as the modulator index, so drags of
    // another kind stop at that point and the manager is not asked about them.
    return container.registered && manager != nullptr && isModulationSource (details.description)
           && manager->canConnect (container.parameterIndex, (int) details.description[1]);
}

void HVXKnobContainerMouseHandler::itemDropped (const juce::DragAndDropTarget::SourceDetails& details)
{
    auto* manager = modulationManagerOf (container);

    // Whether the pair can be connected is not asked again, since JUCE drops only on a target that
    // has declared its interest.
    if (manager == nullptr || ! isModulationSource (details.description))
        return;

    const auto modulator = (int) details.description[1];
    // The connection is made first because the quick view and the polarity below both refer to
    // this parameter and modulator pair.
    manager->addConnection (container.parameterIndex, modulator);
    manager->getQuickView().showModulatorQuickView (container.parameterIndex, modulator);

    // Drag details carry no modifier keys, so the live state is read at the moment of the drop.
    // Shift and Alt together make the new connection bipolar.
    const auto mods = juce::ModifierKeys::getCurrentModifiers();

    if (mods.isShiftDown() && mods.isAltDown() && ! mods.isRightButtonDown())
        manager->setModulationBiPolar (container.parameterIndex, modulator, true);
}

//==============================================================================
void HVXKnobContainerMouseHandler::showInModulationMatrix()
{
    auto* manager = modulationManagerOf (container);

    if (manager == nullptr)
        return;

    const auto type = HVXKnobType::sanitised (container.getKnobType());
    auto area = getEditorRelativeArea (container);
    const auto up = matrixOutlineGrowth (type);

    // The outline grows by the same amount above and below. With a growth of 2, an area at y 100
    // and 30 high becomes y 98 and 34 high.
    if (up > 0.0f)
        area = area.withY (area.getY() - up).withHeight (juce::jmax (0.0f, area.getHeight() + 2.0f * up));

    // Takes the knob's size but the outline's top left corner, so it must follow the growth above
    // to start at the raised top edge.
    auto knobArea = container.getKnob().getBounds().toFloat().withPosition (area.getPosition());
    const auto side = matrixKnobNarrowing (type);

    // Trims both sides equally. With 24 a side, a knob at x 50 and 100 wide is marked from x 74
    // over a width of 52; one narrower than 48 gets width 0 instead of a negative one.
    if (side > 0.0f)
        knobArea = knobArea.withX (knobArea.getX() + side).withWidth (juce::jmax (0.0f, knobArea.getWidth() - 2.0f * side));

    manager->getMatrixState().setSelectedParameter (container.parameterIndex, area, knobArea);
}

void HVXKnobContainerMouseHandler::selectCustomModulatorInMatrix()
{
    auto* manager = modulationManagerOf (container);

    if (manager == nullptr)
        return;

    juce::Path outline;

    // Without a source component the outline stays an empty path and is passed on as such.
    if (container.customModulationSource != nullptr)
        outline.addRectangle (getEditorRelativeArea (*container.customModulationSource));

    // The matrix state unselects a selected parameter itself and keeps the geometry of a selection
    // it already holds.
    if (container.customModulationIndex >= 0)
        manager->getMatrixState().setSelectedModulator (container.customModulationIndex, getEditorRelativeArea (container), outline);
}
