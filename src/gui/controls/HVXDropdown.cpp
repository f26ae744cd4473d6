/*
 * Joins a combo box and two arrow buttons into one control and keeps them in step with a style
 * object. The style is applied in one pass, which rebuilds the look-and-feel, restyles the arrows
 * and the shadow and ends in a new layout; that layout also makes the outline used by both the
 * background and the shadow. Arrow clicks move the selection cyclically over the enabled items and
 * notify asynchronously, while presses elsewhere are passed on to the owner's callback.
 */
#include "gui/controls/HVXDropdown.h"

#include "gui/controls/HVXDD_DarkPrimary.h"

HVXDropdown::HVXDropdown (HVXProcessorInterface* processorToUse)
    : HVXComponent (processorToUse)
{
    comboBox = std::make_unique<HVXDropdownBase> (processorToUse);
    addAndMakeVisible (*comboBox);

    previousButton = std::make_unique<HVXButton> (processorToUse);
    nextButton = std::make_unique<HVXButton> (processorToUse);

    // The arrows act as plain push buttons: without this a click could leave them in the on state
    // and its colours.
    for (auto* button : { previousButton.get(), nextButton.get() })
    {
        button->setClickingTogglesState (false);
        addAndMakeVisible (*button);
    }

    previousButton->onClick = [this] { stepToPreviousItem(); };
    nextButton->onClick = [this] { stepToNextItem(); };

    style = std::make_unique<HVXDD_DarkPrimary>();
    applyStyle();
    // Listening with nested children included brings in presses on the combo box and the arrows,
    // which would otherwise end at those components.
    addMouseListener (&childMouseDowns, true);
    setBufferedToImage (true);
}

HVXDropdown::~HVXDropdown()
{
    // The listener goes before the children it hears, and the combo box lets go of its
    // look-and-feel before that object is freed.
    removeMouseListener (&childMouseDowns);
    comboBox->setLookAndFeel (nullptr);
    style.reset();
    lookAndFeel.reset();
    nextButton.reset();
    previousButton.reset();
    comboBox.reset();
    onMouseDown = nullptr;
}

//==============================================================================
void HVXDropdown::replaceStyle (std::unique_ptr<HVXDropdownStyleBase> newStyle)
{
    // A null style is ignored, so getStyle can always dereference. Until applyStyle runs, the
    // arrows and the look-and-feel are still those set up from the old style.
    if (newStyle != nullptr)
        style = std::move (newStyle);
}

void HVXDropdown::applyArrowStyle (HVXButton& button, const HVXDropdownStyleBase::Svg& svg)
{
    // The button's style is chosen first, because the icon and colours are then written into the
    // look that getStyle returns for it.
    button.setStyle (style->arrowButtonStyle);
    auto& look = button.getStyle();
    look.icon.setSvgData (svg.data, (size_t) svg.size);
    look.icon.setRecolourMode (style->arrowIconColourMode);
    look.offColour = style->iconColour;
    look.offHoverColour = style->iconOverColour;
    look.onColour = style->iconOnColour;
    look.onHoverColour = style->iconOnOverColour;
    button.repaint();
}

void HVXDropdown::applyStyle()
{
    // The combo box is detached first: the assignment below frees the old look-and-feel, which
    // must not be in use at that moment.
    comboBox->setLookAndFeel (nullptr);
    lookAndFeel = std::make_unique<HVXDD_LookAndFeel> (*style, processorInterface);
    comboBox->setLookAndFeel (lookAndFeel.get());

    applyArrowStyle (*previousButton, style->previousArrowSvg);
    applyArrowStyle (*nextButton, style->nextArrowSvg);
    previousButton->setVisible (style->showArrows);
    nextButton->setVisible (style->showArrows);

    auto& shadow = getShadow();

    if (shadow.enabled != style->shadowEnabled || shadow.hideWhenOwnerDisabled)
    {
        shadow.enabled = style->shadowEnabled;
        shadow.hideWhenOwnerDisabled = false;
        shadow.repaint();
    }

    if (shadow.style != style->shadowStyle)
    {
        shadow.style = style->shadowStyle;
        shadow.repaint();
    }

    // Margins, arrow width and text inset may differ in the new style, so the layout is redone
    // even though the size is unchanged.
    resized();
}

//==============================================================================
void HVXDropdown::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto m = style->arrowMargin;
    const auto a = style->arrowWidth;

    previousButton->setBounds (m, 0, a, h);
    nextButton->setBounds (w - m - a, 0, a, h);

    // The same inset is taken from both ends, which keeps the text centred. With margin 5, arrow
    // width 15, no text inset and a width of 120, the combo box starts at 20 and is 80 wide.
    const auto inset = style->textInset + (style->showArrows ? m + a : 0);
    comboBox->setBounds (inset, 0, w - 2 * inset, h);

    outline.clear();
    // Starting at half a pixel and being one pixel smaller keeps a one-pixel stroke inside the
    // bounds; the limits avoid negative sizes before the first real layout.
    outline.addRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, w - 1), (float) juce::jmax (0, h - 1),
                                 (float) h / 2.0f, (float) h / 2.0f, true, true, true, true);
    getShadow().setShadowPath (outline);
}

void HVXDropdown::paint (juce::Graphics& g)
{
    style->paint (g, getBounds(), outline, isMouseOverOrDragging (true), comboBox->getText(), processorInterface);
}

//==============================================================================
void HVXDropdown::ChildMouseDowns::mouseDown (const juce::MouseEvent& event)
{
    // The drop-down's own presses reach its mouseDown directly.
    if (event.eventComponent != &dropdown)
        dropdown.handleMouseDown (event);
}

void HVXDropdown::mouseDown (const juce::MouseEvent& event)
{
    handleMouseDown (event);
}

void HVXDropdown::handleMouseDown (const juce::MouseEvent& event)
{
    auto* origin = event.originalComponent;
    // A press may land on a child of an arrow button, so ancestry is tested as well as identity.
    const auto onArrow = origin == previousButton.get() || origin == nextButton.get()
                         || previousButton->isParentOf (origin) || nextButton->isParentOf (origin);

    if (! onArrow && onMouseDown != nullptr)
        onMouseDown (event);
}

//==============================================================================
void HVXDropdown::stepToPreviousItem()
{
    step (false);
}

void HVXDropdown::stepToNextItem()
{
    step (true);
}

void HVXDropdown::step (bool forwards)
{
    auto& box = *comboBox;

    // Excluded items are skipped by the arrows only: they are disabled for the step and enabled again.
    juce::Array<int> disabledForStep;

    // Only items that are enabled now are noted, so one that was disabled for another reason stays
    // disabled afterwards.
    for (auto id : box.excludedItemIds)
    {
        if (box.isItemEnabled (id))
        {
            box.setItemEnabled (id, false);
            disabledForStep.add (id);
        }
    }

    auto anyEnabled = false;

    for (int id = 1; id <= box.getNumItems() && ! anyEnabled; ++id)
        anyEnabled = box.isItemEnabled (id);

    if (anyEnabled)
    {
        const auto n = box.getNumItems();
        auto c = box.getSelectedItemIndex();

        for (int tries = 0; tries < n; ++tries)
        {
            // Both directions wrap: with four items, forwards from 3 gives 0 and backwards from 0
            // gives 3. With nothing selected the index is -1, so forwards starts at the first item
            // and backwards at the last.
            if (forwards)
                c = c >= n - 1 ? 0 : c + 1;
            else
                c = c <= 0 ? n - 1 : c - 1;

            const auto id = box.getItemId (c);

            if (id != 0 && box.isItemEnabled (id))
                break;
        }

        // The asynchronous notification reaches the listeners after this method has returned, when
        // the excluded items are enabled again.
        box.setSelectedId (box.getItemId (c), juce::sendNotificationAsync);
    }

    for (auto id : disabledForStep)
        box.setItemEnabled (id, true);
}
