/*
 * Shows one modulator's connection to one parameter as a ring and edits it by dragging, clicking
 * and a menu. The slider's own value is only the distance of the current drag and rests at 0; the
 * amount and depth range live in the bound value tree, and polarity and bypass are set through it
 * or the manager. When the tree changes, updateFromProperty repaints and paint asks the manager
 * for the current state. With depth modulation a second ring appears inside the first, and shift
 * decides which of the two a drag changes. The owner sets parameterIndex and modulatorIndex before
 * binding.
 */
#include "gui/controls/HVXModulationSlider.h"

#include "foundation/HVXMessageManagerInterface.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSharedVocabulary.h"
#include "gui/controls/HVXKnobContainer.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/help/HVXHelpTexts.h"
#include "params/HVXModulationManager.h"
#include "params/HVXModulationRouting.h"
#include "params/HVXParameterManagerInterface.h"

namespace
{
using Kind = HVXParameterSpec::ModulationPropertyKind;

constexpr float pi = juce::MathConstants<float>::pi;
// Path angles run clockwise from the top. The ring goes from 210 to 510 degrees, which is 150 one
// turn on, so it leaves a gap of 60 degrees at the bottom and has its middle at 360, the top.
constexpr float ringStart = 7.0f * pi / 6.0f; // 210 degrees
constexpr float ringSweep = 5.0f * pi / 3.0f; // 300 degrees
constexpr float thicknessPerWidth = 0.3f;
constexpr float depthThicknessScale = 0.6f;
constexpr float tickThickness = 1.0f;
// With the symmetric skew the distance from the centre is squared: half of the way to an end gives
// a quarter of the limit, so small changes near the start of a drag are finer.
constexpr double skewFactor = 0.5;

// Where the modulation manager keeps each pair of value and track colours.
constexpr size_t highlightedPair = 0;
// Each constant is the index of the pair's value colour, and the track colour follows at the next
// index. The manager's list therefore needs at least six entries.
constexpr size_t otherPair = 2;
constexpr size_t bypassedPair = 4;

bool isEnabledWithParents (const juce::Component& component)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (! c->isEnabled())
            return false;

    return true;
}

// Guards the index in element 1, which is read only after this has returned true.
bool isModulationSource (const juce::var& description)
{
    return description.isArray() && description.size() >= 2 && description[0].toString() == "modulation source";
}
} // namespace

HVXModulationSlider::HVXModulationSlider (HVXProcessorInterface* processorToUse, juce::Component* owningContainer)
    : juce::Slider ("ModSlider"),
      HVXValueTreeControlBase (processorToUse),
      HVXMessageListener (processorToUse),
      HVXModulationHighlightState::Listener (processorToUse),
      owner (owningContainer)
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // An interval of 0 leaves the value without steps.
    setNormalisableRange (juce::NormalisableRange<double> (-rangeLimit, rangeLimit, 0.0, skewFactor, true));
    setDoubleClickReturnValue (true, 0.0);
}

HVXModulationSlider::~HVXModulationSlider()
{
    unbind();
}

//==============================================================================
juce::Identifier HVXModulationSlider::connectionProperty (int kind) const
{
    auto* parameters = HVXValueTreeControlBase::processorInterface != nullptr
                           ? HVXValueTreeControlBase::processorInterface->getParameterManager()
                           : nullptr;
    auto* parameter = parameters != nullptr ? parameters->getParameter (parameterIndex) : nullptr;
    // An unknown parameter gives a null identifier, which readConnection and writeConnection test
    // before they touch the tree.
    return parameter != nullptr ? parameter->getDefinition().getModulationPropertyName (kind, modulatorIndex) : juce::Identifier();
}

juce::var HVXModulationSlider::readConnection (int kind, const juce::var& missing) const
{
    const auto property = connectionProperty (kind);
    // No keys means the slider is not bound, and reading then falls back to the caller's default.
    const auto tree = treeKeys.isEmpty() ? juce::ValueTree() : getTreeForKey (treeKeys.getFirst());
    return tree.isValid() && property.isValid() ? tree.getProperty (property, missing) : missing;
}

void HVXModulationSlider::writeConnection (int kind, const juce::var& value)
{
    const auto property = connectionProperty (kind);
    auto tree = treeKeys.isEmpty() ? juce::ValueTree() : getTreeForKey (treeKeys.getFirst());

    // Written without an undo manager, so these edits create no undo step here. Without a binding
    // the write is silently dropped.
    if (tree.isValid() && property.isValid())
        tree.setProperty (property, value, nullptr);
}

// Asked afresh by painting, dragging, the tooltip, the menu and drops, and kept nowhere, so there
// is no stored answer to update when the routing changes. Without routing, parameter or modulator
// it is false.
bool HVXModulationSlider::hasDepthModulation() const
{
    auto* processor = HVXValueTreeControlBase::processorInterface;
    auto* manager = processor != nullptr ? processor->getModulationManager() : nullptr;
    auto* routing = manager != nullptr ? manager->getRouting() : nullptr;
    auto* parameters = processor != nullptr ? processor->getParameterManager() : nullptr;
    auto* parameter = parameters != nullptr ? parameters->getParameter (parameterIndex) : nullptr;

    if (routing == nullptr || parameter == nullptr || modulatorIndex < 0 || ! parameter->getDefinition().modulatable)
        return false;

    const auto& definition = parameter->getDefinition();
    return routing->isInputChannelConnected (definition.nodeId, definition.modulationIndexOffset + modulatorIndex);
}

bool HVXModulationSlider::isHighlighted() const
{
    auto* processor = HVXValueTreeControlBase::processorInterface;
    auto* manager = processor != nullptr ? processor->getModulationManager() : nullptr;
    return manager != nullptr && modulatorIndex == manager->getHighlightState().getDisplayedModulator();
}

void HVXModulationSlider::clearHighlight()
{
    auto* processor = HVXValueTreeControlBase::processorInterface;

    if (auto* manager = processor != nullptr ? processor->getModulationManager() : nullptr)
        manager->getHighlightState().unhighlightModulator (modulatorIndex);
}

juce::String HVXModulationSlider::modulatorName (int modulator) const
{
    // The framework names a modulator by the type of its node; this product's graph holds none.
    juce::ignoreUnused (modulator);
    return {};
}

void HVXModulationSlider::updateFromProperty (const juce::Identifier&)
{
    // The ring reads the connection when it paints.
    repaint();
}

void HVXModulationSlider::modulationHighlightChanged()
{
    repaint();
}

//==============================================================================
void HVXModulationSlider::drawModulationRing (juce::Graphics& g, juce::Rectangle<float> area, float position, float thickness,
                                              bool biPolar, juce::Colour trackColour, juce::Colour valueColour,
                                              juce::Colour tickColour)
{
    const auto centre = area.getCentre();
    const auto rx = area.getWidth() / 2.0f;
    const auto ry = area.getHeight() / 2.0f;
    // The band is centred on the arc, so half the thickness lies outside the given area. Callers
    // shrink the area to make room for it.
    const juce::PathStrokeType band (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    juce::Path track;
    track.addCentredArc (centre.x, centre.y, rx, ry, 0.0f, ringStart, ringStart + ringSweep, true);
    g.setColour (trackColour);
    g.strokePath (track, band);

    // Position runs from 0 to 1, with 0.5 at the top. An amount of 0.5 arrives as 0.75 and gives
    // 210 + 225 = 435 degrees, which is 75 to the right of the top.
    const auto valueAngle = ringStart + ringSweep * position;
    // A unipolar arc starts at the top. A bipolar one starts at the mirror image of the value, so
    // position 0.75 fills from 285 to 435 degrees, 75 to each side. At 0.5 both are empty.
    const auto from = biPolar ? ringStart + ringSweep * (1.0f - position) : 2.0f * pi;
    juce::Path value;
    value.addCentredArc (centre.x, centre.y, rx, ry, 0.0f, from, valueAngle, true);
    g.setColour (valueColour);
    g.strokePath (value, band);

    // The outline of the whole band serves as a clip, so that only the part of the tick that
    // crosses the ring is seen.
    juce::Path bandShape;
    band.createStrokedPath (bandShape, track);
    juce::Path tick;
    // Sine and minus cosine turn a clockwise angle from the top into screen directions, where y
    // grows downwards. The line is twice the radius long, so it surely passes the band before the
    // clip cuts it.
    tick.addLineSegment ({ centre, { centre.x + area.getWidth() * std::sin (valueAngle), centre.y - area.getWidth() * std::cos (valueAngle) } }, tickThickness);

    // Puts the clip back on return. Without it the second ring would be drawn through the outline
    // of the first.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (bandShape);
    g.setColour (tickColour);
    g.strokePath (tick, juce::PathStrokeType (tickThickness));
}

void HVXModulationSlider::paint (juce::Graphics& g)
{
    auto* processor = HVXValueTreeControlBase::processorInterface;
    auto* manager = processor != nullptr ? processor->getModulationManager() : nullptr;

    // The container sets modulatorIndex to -1 when nothing is connected, and such a slider draws
    // nothing.
    if (manager == nullptr || parameterIndex < 0 || modulatorIndex < 0)
        return;

    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto depth = hasDepthModulation();
    auto t = thicknessPerWidth * w;
    auto outerScale = 1.0f;
    auto innerScale = 1.0f;

    // Two rings have to share the width, so both get thinner. At a width of 40, t falls from 12 to
    // 7.2.
    if (depth)
    {
        t *= depthThicknessScale;
        // The ring that a drag would change is drawn thicker: the outer one for the amount while
        // shift is held, otherwise the inner one for the depth range. This must match the choice
        // made in valueChanged.
        outerScale = amountMode ? 1.0f : 0.6f;
        innerScale = amountMode ? 0.65f : 1.0f;
    }

    const auto& colours = manager->getModulationColours();
    const auto biPolar = manager->isModulationBiPolar (parameterIndex, modulatorIndex);
    const auto highlighted = isHighlighted();
    // Bypass wins over highlight, so a bypassed connection keeps its colours when highlighted.
    const auto pair = manager->isModulationBypassed (parameterIndex, modulatorIndex) ? bypassedPair
                                                                                     : (highlighted ? highlightedPair : otherPair);
    const auto tick = highlighted ? HVXPalette::grey1 : HVXPalette::grey4;
    const auto amount = manager->getModulationAmount (parameterIndex, modulatorIndex);

    // Insets by half of the unscaled t, so the ring's centre line stays put when shift changes its
    // thickness. The amount of -1 to 1 is mapped to 0 to 1.
    drawModulationRing (g, { t / 2.0f, t / 2.0f, w - t, h - t }, (amount + 1.0f) / 2.0f, outerScale * t, biPolar,
                        colours[pair + 1], colours[pair], tick);

    if (! depth)
        return;

    // The depth modulator is not known to this product's framework, so the inner ring's highlight
    // follows a modulator of none.
    const auto t2 = 0.9f * t;
    // The outer band reaches at most t inwards and the inner band begins at 1.2 t, so a gap of at
    // least 0.2 t remains. At a width of 40 these are 7.2, 8.64 and 1.44.
    const auto o = 1.2f * t;
    const auto c = t2 / 2.0f + o;
    const auto depthHighlighted = manager->getHighlightState().getDisplayedModulator() == -1;
    const auto depthPair = manager->isModulationBypassed (parameterIndex, modulatorIndex)
                               ? bypassedPair
                               : (depthHighlighted ? highlightedPair : otherPair);
    drawModulationRing (g, { c, c, w - t2 - 2.0f * o, h - t2 - 2.0f * o },
                        (manager->getDepthModRange (parameterIndex, modulatorIndex) + 1.0f) / 2.0f, innerScale * t2, biPolar,
                        colours[depthPair + 1], colours[depthPair], depthHighlighted ? HVXPalette::grey1 : HVXPalette::grey4);
}

//==============================================================================
void HVXModulationSlider::startedDragging()
{
    // The slider starts from 0 with no notification, so its value is the change since the press
    // and valueChanged is not triggered by the reset.
    setValue (0.0, juce::dontSendNotification);
    dragStartValue = 0.0f;
    // Both starting values are kept, since shift may switch from one to the other during the drag.
    amountAtDragStart = (float) readConnection (Kind::modAmount, 0.0f);
    depthRangeAtDragStart = (float) readConnection (Kind::modDepthRange, 0.0f);
    dragging = true;
}

void HVXModulationSlider::valueChanged()
{
    // Ignores value changes outside a drag, when the starting amounts would be out of date.
    if (! dragging)
        return;

    // The value is compared with the start of the drag, not with the last step, so clamping loses
    // nothing: a start of 0.9 and a value of 0.3 give 1.2, stored as 1, and moving back to 0.05
    // gives 0.95.
    const auto d = dragStartValue - (float) getValue();
    const auto shift = juce::ModifierKeys::getCurrentModifiers().isShiftDown();

    // Without depth modulation a drag always changes the amount. Pressing shift halfway applies
    // the full distance so far to the amount and leaves the depth range where it was last written.
    if (hasDepthModulation() && ! shift)
        writeConnection (Kind::modDepthRange, (double) juce::jlimit (-1.0f, 1.0f, depthRangeAtDragStart - d));
    else
        writeConnection (Kind::modAmount, (double) juce::jlimit (-1.0f, 1.0f, amountAtDragStart - d));
}

void HVXModulationSlider::stoppedDragging()
{
    // Returns to rest, so that the next drag again measures from 0.
    setValue (0.0, juce::dontSendNotification);
    dragging = false;

    // A drag may end away from the slider, and then the highlight goes now. With the pointer still
    // on it, mouseExit clears it later.
    if (! isMouseOver (false))
    {
        clearHighlight();
        amountMode = false;
    }
}

void HVXModulationSlider::modifierKeysChanged (const juce::ModifierKeys& modifiers)
{
    juce::Slider::modifierKeysChanged (modifiers);

    // Follows shift only while the slider is in use, and repaints only on a real change, since
    // this is called for other modifier keys as well.
    if ((isMouseOver (false) || dragging) && amountMode != modifiers.isShiftDown())
    {
        amountMode = modifiers.isShiftDown();
        repaint();
    }
}

//==============================================================================
void HVXModulationSlider::mouseEnter (const juce::MouseEvent& event)
{
    if (isEnabledWithParents (*this))
        setMouseCursor (juce::MouseCursor::UpDownResizeCursor);

    amountMode = event.mods.isShiftDown();
    // Chosen anew on each entry, because depth modulation can come and go while the slider exists.
    setTooltip (hasDepthModulation() ? HVXHelpTexts::depthModulationSlider : HVXHelpTexts::modulationSlider);
    juce::Slider::mouseEnter (event);
}

void HVXModulationSlider::mouseExit (const juce::MouseEvent& event)
{
    if (isEnabledWithParents (*this))
        setMouseCursor (juce::MouseCursor::NormalCursor);

    // An open menu draws the pointer away from the slider. Clearing the highlight then could make
    // the container hide the overlay beneath the menu, so the menu's callback clears it instead.
    if (! menuOpen)
        clearHighlight();

    juce::Slider::mouseExit (event);
}

void HVXModulationSlider::mouseDown (const juce::MouseEvent& event)
{
    auto* processor = HVXValueTreeControlBase::processorInterface;
    auto* manager = processor != nullptr ? processor->getModulationManager() : nullptr;
    const auto& mods = event.mods;

    // The right button opens the menu and returns before the base class sees the press, so no drag
    // starts.
    if (mods.isRightButtonDown() && ! mods.isAltDown())
    {
        menuOpen = true;
        juce::Component::SafePointer<HVXModulationSlider> self (this);
        auto anchor = std::make_shared<juce::Component>();
        addAndMakeVisible (*anchor);
        // An empty component at the click position serves as the menu's target, so the menu opens
        // at the pointer and not at the slider's edge.
        anchor->setBounds (juce::Rectangle<int> (0, 0).withPosition (event.getPosition()));

        // The menu returns at once, so the callback holds a share of the anchor to keep it alive,
        // and a safe pointer to the slider, which may be deleted in the meantime.
        buildMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (anchor.get()),
                                   [self, anchor] (int result) {
                                       if (self == nullptr)
                                           return;

                                       self->removeChildComponent (anchor.get());
                                       self->performMenuItem (result);
                                       // Reset only after the action has run, so an exit event
                                       // during it does not clear the highlight early.
                                       self->menuOpen = false;
                                       self->clearHighlight();
                                   });
        return;
    }

    // Where a matrix is offered, a press with ctrl starts no drag here.
    if (mods.isCtrlDown() && manager != nullptr && manager->matrixViewAvailable)
        return;

    // Shift and alt together switch the polarity. It returns before the base class, so the click
    // does not begin a drag that edits the amount.
    if (mods.isShiftDown() && mods.isAltDown() && ! mods.isRightButtonDown())
    {
        if (manager != nullptr)
            manager->setModulationBiPolar (parameterIndex, modulatorIndex, ! manager->isModulationBiPolar (parameterIndex, modulatorIndex));
        return;
    }

    juce::Slider::mouseDown (event);
}

void HVXModulationSlider::mouseDoubleClick (const juce::MouseEvent& event)
{
    const auto& mods = event.mods;
    auto* processor = HVXValueTreeControlBase::processorInterface;
    auto* manager = processor != nullptr ? processor->getModulationManager() : nullptr;
    // Alt has to be the only key, so that the shift and alt click for polarity, done twice
    // quickly, cannot remove the connection.
    const auto altOnly = mods.isAltDown() && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isRightButtonDown();

    if (altOnly)
    {
        if (manager != nullptr)
            manager->removeConnection (parameterIndex, modulatorIndex);
        return;
    }

    // With other modifier keys a double click does nothing, and the reset below stays on the plain
    // one.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return;

    // Resets the stored connection itself. The slider's own value is already 0 at rest, so the
    // usual reset of the base class would change nothing.
    writeConnection (Kind::modAmount, 0.0);
    writeConnection (Kind::modDepthRange, 0.0);
}

//==============================================================================
juce::PopupMenu HVXModulationSlider::buildMenu()
{
    auto* processor = HVXValueTreeControlBase::processorInterface;
    auto* manager = processor != nullptr ? processor->getModulationManager() : nullptr;
    juce::PopupMenu menu;

    if (manager == nullptr)
        return menu;

    const auto biPolar = manager->isModulationBiPolar (parameterIndex, modulatorIndex);
    const auto bypassed = manager->isModulationBypassed (parameterIndex, modulatorIndex);
    // Each entry offers the opposite of the current state, with its own id, so performMenuItem
    // knows the wanted state without reading the old one again.
    menu.addItem (biPolar ? setUniPolarItem : setBiPolarItem, biPolar ? "Set unipolar" : "Set bipolar");
    menu.addItem (bypassed ? setActiveItem : setBypassedItem, bypassed ? "Set active" : "Set bypassed");
    menu.addSeparator();

    if (manager->matrixViewAvailable)
    {
        menu.addItem (viewInMatrixItem, "View in Mod Matrix");
        menu.addSeparator();
    }

    menu.addItem (removeItem, "Remove: " + modulatorName (modulatorIndex));

    if (hasDepthModulation())
        menu.addItem (removeDepthItem, "Remove Depth Mod: " + modulatorName (-1));
    else
        menu.addSubMenu ("Add depth mod", juce::PopupMenu());

    return menu;
}

void HVXModulationSlider::performMenuItem (int result)
{
    auto* processor = HVXValueTreeControlBase::processorInterface;
    auto* manager = processor != nullptr ? processor->getModulationManager() : nullptr;
    auto* bus = processor != nullptr ? processor->getMessageManager() : nullptr;

    // A menu closed without a choice gives 0 and changes nothing.
    if (manager == nullptr || result <= 0)
        return;

    switch (result)
    {
        case setBiPolarItem:
        case setUniPolarItem:
            // Two ids share this case, and the comparison yields the value to store: true for the
            // bipolar entry, false for the unipolar one.
            writeConnection (Kind::modBiPolar, result == setBiPolarItem);
            repaint();
            break;
        case setBypassedItem:
        case setActiveItem:
            writeConnection (Kind::modBypass, result == setBypassedItem);
            // Sent after the write, so that listeners who read the connection find the new bypass
            // state.
            manager->sendConnectionBypassChangedMessage (parameterIndex, modulatorIndex);
            repaint();
            break;
        case viewInMatrixItem:
            // With any other kind of owner the cast gives null, and only the message is posted. A
            // knob container is told first, so its parameter is shown before the matrix is asked
            // to open.
            if (auto* container = dynamic_cast<HVXKnobContainer*> (owner))
                container->showInModulationMatrix();
            if (bus != nullptr)
                bus->postMessage (MessageNames::openModMatrix);
            break;
        case removeItem:
            manager->removeConnection (parameterIndex, modulatorIndex);
            break;
        case removeDepthItem:
            manager->removeDepthModulation (parameterIndex, -1, modulatorIndex);
            repaint();
            break;
        case showModulatorPanelItem:
        case showDepthPanelItem:
            // No modulator of this product has a panel, so the menu never offers these.
            break;
        default:
            manager->addDepthModulation (parameterIndex, modulatorIndex);
            break;
    }
}

//==============================================================================
bool HVXModulationSlider::isInterestedInDragSource (const SourceDetails& details)
{
    // Refuses the slider's own modulator, so a slider for modulator 2 turns down source 2, and
    // refuses a second depth connection. The description is tested first, because element 1 exists
    // only in a real source.
    if (! isModulationSource (details.description) || (int) details.description[1] == modulatorIndex || hasDepthModulation())
        return false;

    auto* processor = HVXValueTreeControlBase::processorInterface;
    auto* parameters = processor != nullptr ? processor->getParameterManager() : nullptr;
    auto* parameter = parameters != nullptr ? parameters->getParameter (parameterIndex) : nullptr;
    auto* manager = processor != nullptr ? processor->getModulationManager() : nullptr;

    // The framework accepts a depth connection where it could connect the source to the parameter.
    return parameter != nullptr && parameter->getDefinition().nodeId > 0 && manager != nullptr
           && manager->canConnect (parameterIndex, (int) details.description[1]);
}

void HVXModulationSlider::itemDropped (const SourceDetails&)
{
    auto* processor = HVXValueTreeControlBase::processorInterface;

    if (auto* manager = processor != nullptr ? processor->getModulationManager() : nullptr)
        manager->addDepthModulation (parameterIndex, modulatorIndex);
}
