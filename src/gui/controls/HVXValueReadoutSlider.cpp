/*
 * Shows a value as plain text that can be dragged, typed over or reset, and writes it to a
 * parameter or a state-tree property. The text is drawn by the look-and-feel of an inner slider; a
 * hidden label takes the slider's place while the user types. Values from the binding set the
 * slider without notification, while user edits pass through sliderValueChanged to the binding.
 * Mouse events from the component and its children meet in the handleMouse methods, which choose
 * between typing, reset and the menus. If both bindings are set, the property takes precedence for
 * writes and resets.
 */
#include "gui/controls/HVXValueReadoutSlider.h"

#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSessionInfo.h"
#include "foundation/HVXTextHelpers.h"
#include "gui/controls/HVXParameterContextMenu.h"
#include "gui/foundation/HVXDrawingHelpers.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"

namespace
{
constexpr float hoverDarkening = 0.4f;
constexpr juce::uint8 disabledBackgroundAlpha = 0xbf;
constexpr int nameLength = 100;
} // namespace

//==============================================================================
HVXValueReadoutSlider::HVXLookAndFeel::HVXLookAndFeel (HVXValueReadoutSlider& readout)
    : font (HVXFonts::text10()),
      textColour (HVXPalette::grey2),
      baseTextColour (HVXPalette::grey2),
      owner (readout),
      valueToText ([] (float value, bool) { return juce::String (value); }),
      textToValue ([] (const juce::String& text) { return (float) text.getDoubleValue(); })
{
}

HVXValueReadoutSlider::HVXLookAndFeel::~HVXLookAndFeel() = default;

// Joins prefix, separator and value in the chosen order. A lock is shown by brackets around the
// prefix, or around the value when there is no prefix: a locked value of 5 alone reads [5].
juce::AttributedString HVXValueReadoutSlider::HVXLookAndFeel::makeText (float value)
{
    auto text = valueToText != nullptr ? valueToText (value, true) : juce::String();
    auto shownPrefix = prefix;

    if (showLock && owner.isLocked())
    {
        if (shownPrefix.isNotEmpty())
            shownPrefix = "[" + shownPrefix + "]";
        else
            text = "[" + text + "]";
    }

    // A prefix in the text's own colour darkens with it under the mouse.
    const auto shownPrefixColour = prefixColour == baseTextColour ? textColour : prefixColour;
    const auto valuePart = hvx::makeSymbolText (text, font, textColour);

    juce::AttributedString result;

    if (shownPrefix.isEmpty())
    {
        result = valuePart;
    }
    else
    {
        const auto prefixPart = hvx::makeSymbolText (shownPrefix, font, shownPrefixColour);
        result.append (valueFirst ? valuePart : prefixPart);
        result.append (separator);
        result.append (valueFirst ? prefixPart : valuePart);
    }

    result.setWordWrap (juce::AttributedString::byWord);
    result.setJustification (justification);
    return result;
}

// The position and the angles are ignored: the slider is rotary for its drag behaviour, and its
// whole face is the text.
void HVXValueReadoutSlider::HVXLookAndFeel::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                                              juce::Slider& slider)
{
    makeText ((float) slider.getValue()).draw (g, slider.getLocalBounds().toFloat());
}

//==============================================================================
HVXValueReadoutSlider::HVXValueReadoutSlider (HVXProcessorInterface* processorToUse)
    : HVXComponent (processorToUse),
      HVXParameterControlBase (processorToUse),
      HVXValueTreeControlBase (processorToUse)
{
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setLookAndFeel (&lookAndFeel);
    slider.addListener (this);
    // JUCE's own double-click reset is off because handleMouseUp does the reset and has to close
    // the label as well.
    slider.setDoubleClickReturnValue (false, 0.0);
    // Holding shift switches the slider between its absolute and its velocity-based drag.
    slider.setVelocityModeParameters (1.0, 1, 0.0, true, juce::ModifierKeys::shiftModifier);
    addAndMakeVisible (slider);

    label = std::make_unique<HVXLabel> (processorToUse);
    label->setJustificationType (juce::Justification::centred);
    label->setFont (HVXFonts::text10());
    label->addListener (this);
    // The label joins as a hidden child; startTyping shows it.
    addChildComponent (*label);

    // The container is not a child yet. updateFromMapping adds it once a modulatable parameter is
    // attached.
    modulationContainer = std::make_unique<HVXModulationContainer> (processorToUse);
    modulationContainer->openMatrixOnDrop = true;

    // The slider and the label cover the whole component and take the mouse first, so their events
    // have to be listened for.
    addMouseListener (&childMouseEvents, true);
    setWantsKeyboardFocus (false);
    lockable = true;
    propertyLockable = true;
    setBufferedToImage (true);
}

HVXValueReadoutSlider::~HVXValueReadoutSlider()
{
    removeMouseListener (&childMouseEvents);
    // JUCE requires that no component still uses a look-and-feel when it is destroyed, so the
    // slider drops it here.
    slider.setLookAndFeel (nullptr);
    slider.removeListener (this);
    modulationContainer.reset();
    label.reset();
    unbind();
}

void HVXValueReadoutSlider::setTextConverters (ValueToText valueToText, TextToValue textToValue)
{
    lookAndFeel.valueToText = std::move (valueToText);
    lookAndFeel.textToValue = std::move (textToValue);
}

void HVXValueReadoutSlider::applyDefaultTypeface()
{
    lookAndFeel.font = HVXFonts::text10();

    if (label->getFont() != HVXFonts::text10())
        label->setFont (HVXFonts::text10());
}

//==============================================================================
int HVXValueReadoutSlider::lockSlot() const
{
    // The first tree key selects the slot for property locks; without keys it is slot 0.
    return treeKeys.isEmpty() ? 0 : treeKeys.getFirst();
}

// Either lock is enough, the property's or the parameter's. Without session information the value
// counts as unlocked.
bool HVXValueReadoutSlider::isLocked() const
{
    auto* session = HVXComponent::processorInterface != nullptr ? HVXComponent::processorInterface->getSessionInfo() : nullptr;

    if (session == nullptr)
        return false;

    const auto propertyLocked = ! propertyId.isNull() && session->isPropertyLocked (lockSlot(), propertyId);
    return propertyLocked || (registered && session->isParameterLocked (getBoundParameterId()));
}

// Walks from this component up to the top and stops at the first disabled one. The mouse handlers
// and paint share this answer.
bool HVXValueReadoutSlider::isDisabledWithAncestors() const
{
    for (auto* c = static_cast<const juce::Component*> (this); c != nullptr; c = c->getParentComponent())
        if (! c->isEnabled())
            return true;

    return false;
}

//==============================================================================
void HVXValueReadoutSlider::updateFromParameter (float, float mappedValue)
{
    // No notification is sent, otherwise sliderValueChanged would write the value straight back to
    // the parameter.
    slider.setValue (mappedValue, juce::dontSendNotification);
}

void HVXValueReadoutSlider::parameterAttached()
{
    updateFromMapping();
}

void HVXValueReadoutSlider::updateFromMapping()
{
    if (parameter == nullptr)
        return;

    // This is a copy, and the two converters below capture copies of it in turn. They keep working
    // with this mapping until the method runs again, so it has to run after every change of the
    // mapping.
    const auto mapping = parameter->getCurrentMapping();
    setName (parameter->getName (nameLength));
    slider.setNormalisableRange (mapping.normalisableRange);
    lookAndFeel.valueToText = [mapping] (float value, bool withUnit) { return mapping.valueToText (value, withUnit); };
    lookAndFeel.textToValue = [mapping] (const juce::String& text) { return mapping.textToValue (text); };

    if (parameter->getDefinition().modulatable)
    {
        modulationContainer->setParameter (parameterIndex);
        addAndMakeVisible (*modulationContainer);
        modulationContainer->setBounds (getLocalBounds());
    }
    else
    {
        // A parameter that cannot be modulated must not keep the container of an earlier one on
        // top of the slider, where it could take the mouse.
        modulationContainer->setParameter (-1);
        removeChildComponent (modulationContainer.get());
    }
}

void HVXValueReadoutSlider::updateFromProperty (const juce::Identifier&)
{
    // The trip through float rounds the property to single precision, the precision parameter
    // values have: 0.1 becomes about 0.1000000015.
    slider.setValue ((double) (float) (double) getPropertyValue(), juce::dontSendNotification);
}

//==============================================================================
void HVXValueReadoutSlider::sliderValueChanged (juce::Slider*)
{
    // A property gets the slider's value as it is, without normalising, and the parameter is then
    // left alone.
    if (! propertyId.isNull())
    {
        setPropertyValue (slider.getValue());
        return;
    }

    // Parameters take normalised values: in a linear range of 0 to 200, a slider value of 50 is
    // sent as 0.25. The limits catch rounding just outside 0 to 1.
    if (registered && parameter != nullptr)
        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, parameter->getCurrentMapping().convertTo0to1 ((float) slider.getValue())));
}

// Opens the gesture that sliderDragEnded closes, so that the host sees the whole drag as one edit.
// Both use the same condition to keep the calls paired.
void HVXValueReadoutSlider::sliderDragStarted (juce::Slider*)
{
    if (registered && parameter != nullptr)
        parameter->beginChangeGesture();
}

void HVXValueReadoutSlider::sliderDragEnded (juce::Slider*)
{
    if (registered && parameter != nullptr)
        parameter->endChangeGesture();
}

//==============================================================================
void HVXValueReadoutSlider::startTyping()
{
    // The label has to be visible before its editor opens, since a hidden component cannot take
    // the keyboard focus. Opening the editor leads to editorShown, which fills in the text.
    slider.setVisible (false);
    label->setVisible (true);
    label->showEditor();
}

// Used when a double-click interrupts typing. The argument to hideEditor discards what is still in
// the editor instead of taking it as a new value.
void HVXValueReadoutSlider::stopTyping()
{
    slider.setVisible (true);
    label->setVisible (false);
    label->giveAwayKeyboardFocus();
    label->hideEditor (true);
}

// Replaces the label's own text with the slider's present value, since the label is not kept up to
// date. Accidentals become ASCII so that they can be typed, and the false argument keeps this from
// counting as an edit.
void HVXValueReadoutSlider::editorShown (juce::Label*, juce::TextEditor& editor)
{
    editor.setJustification (juce::Justification::centred);
    editor.setText (hvx::toAsciiAccidentals (lookAndFeel.valueToText ((float) slider.getValue(), true)), false);
    editor.selectAll();
}

// Turns the typed text into a value and holds it within the slider's range: with a range of 0 to
// 100, typing 250 gives 100. The notification arrives later on the message thread, and
// sliderValueChanged then writes the binding.
void HVXValueReadoutSlider::labelTextChanged (juce::Label* changed)
{
    if (lookAndFeel.textToValue == nullptr)
        return;

    const auto value = lookAndFeel.textToValue (changed->getText());
    slider.setValue (juce::jlimit (slider.getMinimum(), slider.getMaximum(), (double) value), juce::sendNotificationAsync);
}

// Brings the slider back however the editor was closed, so the readout does not stay hidden after
// return, escape or a loss of focus.
void HVXValueReadoutSlider::editorHidden (juce::Label*, juce::TextEditor&)
{
    label->giveAwayKeyboardFocus();
    label->setVisible (false);
    slider.setVisible (true);
}

//==============================================================================
void HVXValueReadoutSlider::mouseEnter (const juce::MouseEvent& event) { handleMouseEnter (event); }
void HVXValueReadoutSlider::mouseExit (const juce::MouseEvent& event) { handleMouseExit (event); }
void HVXValueReadoutSlider::mouseDown (const juce::MouseEvent& event) { handleMouseDown (event); }
void HVXValueReadoutSlider::mouseUp (const juce::MouseEvent& event) { handleMouseUp (event); }

// The component's own events already arrive through its overrides. Letting only those of its
// children through here keeps one event from being handled twice.
void HVXValueReadoutSlider::ChildMouseEvents::mouseEnter (const juce::MouseEvent& event)
{
    if (isFromChild (event))
        readout.handleMouseEnter (event);
}

void HVXValueReadoutSlider::ChildMouseEvents::mouseExit (const juce::MouseEvent& event)
{
    if (isFromChild (event))
        readout.handleMouseExit (event);
}

void HVXValueReadoutSlider::ChildMouseEvents::mouseDown (const juce::MouseEvent& event)
{
    if (isFromChild (event))
        readout.handleMouseDown (event);
}

void HVXValueReadoutSlider::ChildMouseEvents::mouseUp (const juce::MouseEvent& event)
{
    if (isFromChild (event))
        readout.handleMouseUp (event);
}

void HVXValueReadoutSlider::handleMouseEnter (const juce::MouseEvent&)
{
    if (isDisabledWithAncestors())
    {
        slider.setMouseCursor (juce::MouseCursor::NormalCursor);
        return;
    }

    // The hover colour is worked out from the base colour, not from the present one, so entering
    // several times does not darken it further.
    lookAndFeel.textColour = lookAndFeel.baseTextColour.darker (hoverDarkening);
    slider.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    slider.repaint();
}

// There is no check for a disabled state here, so the hover colour also goes away when the control
// was disabled under the mouse.
void HVXValueReadoutSlider::handleMouseExit (const juce::MouseEvent&)
{
    lookAndFeel.textColour = lookAndFeel.baseTextColour;
    slider.repaint();
}

juce::PopupMenu HVXValueReadoutSlider::buildPropertyMenu() const
{
    juce::PopupMenu menu;

    if (resetEnabled)
        menu.addItem (resetItem, "Reset");

    menu.addItem (lockItem, isLocked() ? "Unlock" : "Lock");
    return menu;
}

// Closing the menu without a choice gives 0, which matches no item and leads just to the repaints.
void HVXValueReadoutSlider::performPropertyMenuItem (int result)
{
    auto* session = HVXComponent::processorInterface != nullptr ? HVXComponent::processorInterface->getSessionInfo() : nullptr;

    if (result == lockItem && session != nullptr)
        session->setPropertyLocked (lockSlot(), propertyId, ! session->isPropertyLocked (lockSlot(), propertyId));
    else if (result == resetItem)
        resetProperty();

    // The slider draws the text with the lock brackets, so it is repainted along with the
    // component.
    slider.repaint();
    repaint();
}

// A left press ends after the hover colour is removed; typing and reset wait for handleMouseUp,
// when it is known whether the press became a drag. A right press opens a menu.
void HVXValueReadoutSlider::handleMouseDown (const juce::MouseEvent& event)
{
    if (isDisabledWithAncestors())
        return;

    lookAndFeel.textColour = lookAndFeel.baseTextColour;
    slider.repaint();

    if (! event.mods.isRightButtonDown())
        return;

    // The menus close long after this method has returned, and the readout may be gone by then.
    // The safe pointer turns null in that case.
    juce::Component::SafePointer<HVXValueReadoutSlider> self (this);
    auto repaintAfterwards = [self] {
        if (self != nullptr)
            self->repaint();
    };

    // Without a property the parameter's own menu is shown, or none when no parameter is
    // registered.
    if (propertyId.isNull())
    {
        if (registered)
            HVXParameterContextMenu (*this, true).showForEvent (*this, event, repaintAfterwards);

        return;
    }

    // An empty component at the mouse position gives the menu its place, since the menu opens
    // beside its target. The callback shares ownership, which keeps the anchor alive until the
    // menu has closed.
    auto anchor = std::make_shared<juce::Component>();
    addAndMakeVisible (*anchor);
    anchor->setBounds (juce::Rectangle<int> (0, 0).withPosition (event.getEventRelativeTo (this).getPosition()));
    buildPropertyMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (anchor.get()),
                                       [self, anchor] (int result) {
                                           if (self == nullptr)
                                               return;

                                           self->removeChildComponent (anchor.get());
                                           self->performPropertyMenuItem (result);
                                       });
    repaint();
}

// Drags, right clicks and disabled controls are sorted out first, so what remains is a plain
// click.
void HVXValueReadoutSlider::handleMouseUp (const juce::MouseEvent& event)
{
    if (isDisabledWithAncestors() || event.mouseWasDraggedSinceMouseDown() || event.mods.isRightButtonDown())
        return;

    // A ctrl-click on a modulatable parameter belongs to the modulation container.
    if (event.mods.isCtrlDown() && registered && parameter != nullptr && parameter->getDefinition().modulatable)
        return;

    // The first click of a double-click opens the label for typing. The second arrives with a
    // count of 2, closes it again and goes on to the reset below.
    if (event.getNumberOfClicks() == 1)
    {
        if (! label->isVisible())
            startTyping();

        return;
    }

    if (label->isVisible())
        stopTyping();

    // The resetEnabled flag guards the property here; a parameter is reset without asking it.
    if (! propertyId.isNull())
    {
        if (resetEnabled)
            resetProperty();
    }
    else if (registered && parameter != nullptr)
    {
        // Without a gesture: one automation point, as the parameter menu's reset writes it.
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
    }
}

// The default is fitted to the parameter's range if there is one, otherwise to a range rebuilt
// from the slider's settings. Snapping holds it within the limits and on a step: in a range of 0
// to 10 with interval 1, a default of 3.4 is written as 3.
void HVXValueReadoutSlider::resetProperty()
{
    const auto range = registered && parameter != nullptr ? parameter->getCurrentMapping().normalisableRange
                                                          : juce::NormalisableRange<double> (slider.getMinimum(), slider.getMaximum(),
                                                                                             slider.getInterval(), slider.getSkewFactor(),
                                                                                             slider.isSymmetricSkew());
    setPropertyValue (range.snapToLegalValue ((double) defaultValue));

    // updateFromProperty sets the slider silently, so the callback is called by hand to report the
    // reset.
    if (slider.onValueChange != nullptr)
        slider.onValueChange();
}

//==============================================================================
void HVXValueReadoutSlider::paint (juce::Graphics& g)
{
    // The background is all that is drawn here; the text comes from the slider, a child painted
    // afterwards.
    if (! drawBackground)
        return;

    auto colour = HVXPalette::grey9;

    if (isDisabledWithAncestors())
        colour = colour.withAlpha (disabledBackgroundAlpha);

    g.setColour (colour);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), backgroundCorner);
}

// All three share the full area. The slider and the label take turns being visible, and the
// container gets its bounds even while it is not a child.
void HVXValueReadoutSlider::resized()
{
    slider.setBounds (getLocalBounds());
    label->setBounds (getLocalBounds());
    modulationContainer->setBounds (getLocalBounds());
}
