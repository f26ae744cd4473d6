/*
 * Keeps a combo box and its bound value in agreement in both directions. An incoming value selects
 * an item silently, so it is not written back; a user's choice comes in through the box's own
 * listener callback and goes to the parameter, the property or both, with fades around the write
 * if asked for. Property writes with a hook run under the graph node's callback lock, and the
 * fades must stay outside that lock. Right-clicks lead to a lock menu for a property or a context
 * menu for a parameter.
 */
#include "gui/controls/HVXDropdownBase.h"

#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSessionInfo.h"
#include "graph/HVXAudioGraphManagerInterface.h"
#include "graph/HVXProcessorNodeBase.h"
#include "gui/controls/HVXParameterContextMenu.h"
#include "gui/foundation/HVXComponent.h"

#include <memory>

namespace
{
// Whether the menu, or a submenu of it at any depth, holds an item with the identifier.
bool holdsItem (const juce::PopupMenu& menu, int itemId)
{
    for (juce::PopupMenu::MenuItemIterator items (menu, true); items.next();)
        if (items.getItem().itemID == itemId)
            return true;

    return false;
}
} // namespace

HVXDropdownBase::HVXDropdownBase (HVXProcessorInterface* processorToUse)
    : HVXParameterControlBase (processorToUse),
      HVXValueTreeControlBase (processorToUse)
{
    lockable = true;
    propertyLockable = true;
    // The box is its own listener, so comboBoxChanged hears user choices and the arrows' steps
    // alike.
    addListener (this);
    setName ({});
    setWantsKeyboardFocus (false);
    setOpaque (false);
}

// The hook and the binding go before the listener, so nothing bound can call into a half-destroyed
// box.
HVXDropdownBase::~HVXDropdownBase()
{
    setLookAndFeel (nullptr);
    propertyWriteHook = nullptr;
    unbind();
    removeListener (this);
}

//==============================================================================
void HVXDropdownBase::selectForValue (double value)
{
    // Halves go to the even neighbour, as roundToInt rounds: 2.5 names position 2, 3.5 position 4.
    const auto rounded = juce::roundToInt (value);
    // A position outside the items becomes identifier 0, which clears the selection. With five
    // items, 2.4 selects the item at position 2, while 7 selects nothing; an identifier is passed
    // on unchecked.
    const auto itemId = valueIsItemId ? rounded : (rounded >= 0 && rounded < getNumItems() ? getItemId (rounded) : 0);
    setSelectedId (itemId, juce::dontSendNotification);
    repaintWithText();
}

void HVXDropdownBase::repaintWithText()
{
    // The text is drawn by a child label, which has to be repainted along with the box when only
    // its look changes, as after a lock.
    for (auto* child : getChildren())
        child->repaint();

    repaint();
}

void HVXDropdownBase::updateFromParameter (float, float mappedValue)
{
    selectForValue (mappedValue);
}

void HVXDropdownBase::updateFromProperty (const juce::Identifier&)
{
    selectForValue ((int) getPropertyValue());
}

bool HVXDropdownBase::isBoundValueLocked() const
{
    // The parameter index counts only while registered; -1 says that no parameter takes part in
    // the lock test.
    return HVXLockStateSource::isLocked (HVXParameterControlBase::processor, propertyId, treeKeys,
                                         registered ? parameterIndex : -1);
}

int HVXDropdownBase::lockSlot() const
{
    // The first tree key names the slot for both the lock state and the graph node; a binding
    // without keys uses slot 0.
    return treeKeys.isEmpty() ? 0 : treeKeys.getFirst();
}

//==============================================================================
void HVXDropdownBase::comboBoxChanged (juce::ComboBox*)
{
    // The selection is read when the callback arrives, not when the change was made, so a later
    // change that came in between is the one written.
    const auto value = valueIsItemId ? getSelectedId() : getSelectedItemIndex();

    // A change that leaves nothing selected (a value that names no item arrived while a step was on
    // its way) names no value: writing it would store an invalid item or a real but unchosen value.
    if ((valueIsItemId && value == 0) || (! valueIsItemId && value < 0))
        return;

    auto* processor = HVXParameterControlBase::processor;
    // Fading needs something to write to and a processor; otherwise the output would dip for
    // nothing.
    const auto faded = fadeOnChange && (registered || ! propertyId.isNull()) && processor != nullptr;

    if (faded)
        processor->fadeOutAndWait();

    // The position or identifier is the plain value here and is converted to the normalised range;
    // the limit holds back values outside the mapping.
    if (registered && parameter != nullptr)
        writeParameterAsOneGesture (juce::jlimit (0.0f, 1.0f, parameter->getCurrentMapping().convertTo0to1 ((float) value)));

    if (! propertyId.isNull())
        writeProperty (value);

    if (faded)
        processor->resumeWithFadeIn();
}

// Without a hook this is a plain property write. With one, the write and the hook form a single
// step under the node's lock, so the audio callback cannot run between them; with no node found
// they run in the same order unlocked.
void HVXDropdownBase::writeProperty (int value)
{
    if (propertyWriteHook == nullptr)
    {
        setPropertyValue (value);
        return;
    }

    // The hook runs with the write inside the node's processing lock. The fades wait for the audio
    // thread, which itself waits for that lock inside a block, so they run only outside it.
    auto* processor = HVXParameterControlBase::processor;
    auto* graph = processor != nullptr ? processor->getAudioGraphManager() : nullptr;
    auto* node = graph != nullptr ? graph->getNode (lockSlot()) : nullptr;
    const auto ownFades = fadeOnWrite && processor != nullptr;

    if (ownFades)
        processor->fadeOutAndWait();

    // Cleared before the lock is taken so that the property write inside it asks for no fade of
    // its own; the earlier setting is put back once the lock is released.
    fadeOnWrite = false;

    if (node != nullptr)
    {
        const juce::ScopedLock processing (node->getCallbackLock());
        setPropertyValue (value);
        propertyWriteHook();
    }
    else
    {
        setPropertyValue (value);
        propertyWriteHook();
    }

    fadeOnWrite = ownFades;

    if (ownFades)
        processor->resumeWithFadeIn();
}

//==============================================================================
juce::PopupMenu HVXDropdownBase::buildPropertyLockMenu()
{
    auto* session = HVXParameterControlBase::processor != nullptr ? HVXParameterControlBase::processor->getSessionInfo() : nullptr;
    const auto locked = session != nullptr && session->isPropertyLocked (lockSlot(), propertyId);
    juce::PopupMenu menu;
    menu.addItem (lockItemId, locked ? "Unlock" : "Lock");
    return menu;
}

void HVXDropdownBase::togglePropertyLock()
{
    // Without a processor or session nothing happens. The repaint is needed because a lock changes
    // no value and so triggers no update by itself.
    if (auto* session = HVXParameterControlBase::processor != nullptr ? HVXParameterControlBase::processor->getSessionInfo() : nullptr)
    {
        session->setPropertyLocked (lockSlot(), propertyId, ! session->isPropertyLocked (lockSlot(), propertyId));
        repaintWithText();
    }
}

void HVXDropdownBase::mouseDown (const juce::MouseEvent& event)
{
    // Right presses are kept from the base class, which would open the item list; with the context
    // menu turned off they behave like ordinary presses.
    if (! event.mods.isRightButtonDown() || ! contextMenuEnabled)
    {
        juce::ComboBox::mouseDown (event);
        return;
    }

    if (! propertyId.isNull())
    {
        if (! propertyLockable)
            return;

        // A child without size at the pointer gives the menu its position. The callback shares
        // ownership of it, so it lives until the menu closes, and the safe pointer covers the box
        // being deleted in the meantime.
        auto anchor = std::make_shared<juce::Component>();
        addAndMakeVisible (*anchor);
        anchor->setBounds (juce::Rectangle<int> (0, 0).withPosition (event.getEventRelativeTo (this).getPosition()));
        juce::Component::SafePointer<HVXDropdownBase> self (this);

        buildPropertyLockMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (anchor.get()),
                                               [self, anchor] (int result) {
                                                   if (self == nullptr)
                                                       return;

                                                   // The anchor is removed for any result, including 0
                                                   // when the menu is dismissed without a choice.
                                                   self->removeChildComponent (anchor.get());

                                                   if (result == lockItemId)
                                                       self->togglePropertyLock();
                                               });
        return;
    }

    if (registered)
        if (auto* parent = dynamic_cast<HVXComponent*> (getParentComponent()))
            HVXParameterContextMenu (*this, false).showForEvent (*parent, event);
}

void HVXDropdownBase::showPopup()
{
    // Only top-level entries are visited here, while holdsItem searches each submenu to its full
    // depth. The ticks are written into the root menu before the base class opens it.
    const auto selected = getSelectedId();

    if (tickSubmenuOfSelection && selected != 0)
        for (juce::PopupMenu::MenuItemIterator items (*getRootMenu(), false); items.next();)
            if (auto* submenu = items.getItem().subMenu.get())
                items.getItem().isTicked = holdsItem (*submenu, selected);

    juce::ComboBox::showPopup();
}
