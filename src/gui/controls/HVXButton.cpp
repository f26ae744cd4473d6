/*
 * Connects a toggle button to a parameter or a property and hands its drawing to an exchangeable
 * look. A press flips the toggle state and clicked() writes it out; a change from outside comes in
 * through the update methods and showSyncedState(), which does not write back. The look must exist
 * and have seen a resize before it paints.
 */
#include "gui/controls/HVXButton.h"

#include "foundation/HVXProcessorInterface.h"
#include "gui/controls/HVXButtonStyle.h"

HVXButton::HVXButton (HVXProcessorInterface* processor)
    : HVXParameterControlBase (processor),
      HVXValueTreeControlBase (processor)
{
    setName ({});
    setClickingTogglesState (true);
    setTriggeredOnMouseDown (true);
    setWantsKeyboardFocus (false);
    style = HVXButtonStyle::create (0, *this);
    resized();
    repaint();
    setBufferedToImage (true);
}

HVXButton::~HVXButton()
{
    // The look goes first, while the button it refers to is still whole.
    style.reset();
    onStateSynced = nullptr;
    onFadedClick = nullptr;
    onCtrlClick = nullptr;
    onRightClick = nullptr;
    onDoubleClick = nullptr;
    // The property binding goes before the parameter binding (their destructors, in this order).
    unbind();
}

void HVXButton::setStyle (int index)
{
    if (index == styleIndex)
        return;

    styleIndex = index;

    if (auto newStyle = HVXButtonStyle::create (index, *this))
        std::swap (style, newStyle); // the old look goes once the new one is in place

    // Gives the new look its outline and shadow for the current size before the repaint uses them.
    resized();
    repaint();
}

void HVXButton::mouseDown (const juce::MouseEvent& event)
{
    // Returning early skips the toggle and the write. A right press with Ctrl held goes to this
    // handler first; without a handler it carries on as an ordinary press.
    if (event.mods.isRightButtonDown() && onRightClick)
    {
        onRightClick (event);
        return;
    }

    if (event.mods.isCtrlDown() && onCtrlClick)
    {
        onCtrlClick (event);
        return;
    }

    if (ignoreOnClickForMultiClicks && event.getNumberOfClicks() >= 2)
    {
        // The later presses of a multi-click toggle and write, but do not run onClick.
        auto heldOnClick = std::move (onClick);
        onClick = nullptr;
        // The button triggers on mouse down, so the click is handled inside this call and onClick
        // need be absent only for its length. clicked() still runs, and with it onFadedClick.
        juce::TextButton::mouseDown (event);
        onClick = std::move (heldOnClick);
        return;
    }

    juce::TextButton::mouseDown (event);
}

void HVXButton::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (onDoubleClick)
        onDoubleClick (event);
}

void HVXButton::resized()
{
    if (style == nullptr)
        return;

    if (style->hasFixedSize())
    {
        const auto before = getBounds();
        const auto fixed = style->getFixedBounds();
        // A change of size calls resized() again from here; that inner call finds the fixed size
        // in place and goes no deeper.
        setBounds (before.getX(), before.getY(), fixed.getWidth(), fixed.getHeight());
        // Keeps the old centre: (10, 10, 100, 40) with a fixed size of 60 by 20 ends as (30, 20,
        // 60, 20).
        setCentrePosition (before.getX() + before.getWidth() / 2, before.getY() + before.getHeight() / 2);
    }

    style->buttonResized();
}

void HVXButton::clicked()
{
    auto* processorServices = HVXValueTreeControlBase::getProcessorInterface();

    // The write and onFadedClick both run between the fade-out and the fade-in, so a return added
    // in between would leave the output faded.
    if (fadeOnClick && processorServices != nullptr)
        processorServices->fadeOutAndWait();

    // The toggle state has already flipped by now; with invertState set, a button that is on
    // writes 0.
    const auto value = getToggleState() != invertState;

    // A bound parameter takes precedence, and the property is then not written.
    if (parameter != nullptr)
        writeParameterAsOneGesture (value ? 1.0f : 0.0f);
    else if (! propertyId.isNull())
        setPropertyValue (value);

    if (fadeOnClick)
    {
        if (onFadedClick)
            onFadedClick();

        if (processorServices != nullptr)
            processorServices->resumeWithFadeIn();
    }
}

void HVXButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    style->paint (g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

void HVXButton::buttonStateChanged()
{
    if (style != nullptr)
        style->icon.angle = getToggleState() ? iconAngleOn : iconAngleOff;
}

void HVXButton::showSyncedState (bool state)
{
    // Without a notification clicked() does not run, so a value from outside is not written back.
    setToggleState (state, juce::dontSendNotification);

    if (onStateSynced)
        onStateSynced();
}

void HVXButton::updateFromParameter (float, float mappedValue)
{
    // Not-a-number counts as not 0.
    showSyncedState ((mappedValue != 0.0f) != invertState);
}

void HVXButton::parameterAttached()
{
    if (parameter != nullptr)
    {
        const auto name = parameter->getName (1024);

        if (name != getButtonText())
            setButtonText (name);
    }
}

void HVXButton::updateFromProperty (const juce::Identifier&)
{
    // A missing property reads as 0; true reads as 1.
    showSyncedState (((int) getPropertyValue() == 1) != invertState);
}
