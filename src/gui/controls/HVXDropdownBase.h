#pragma once

#include "gui/controls/HVXParameterControlBase.h"
#include "gui/controls/HVXValueTreeControlBase.h"
#include "gui/foundation/HVXLockStateSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <set>

// The combo box of a drop-down, bound to a host parameter or to one state-tree property: it selects
// the item the bound value names, writes a user's choice back (one gesture for a parameter, an
// optional output fade around the write), offers reset and lock on a right-click, and ticks the
// submenu that holds the selection when its menu opens.
//
// The bound value is the item's position among all items (depth first through the submenus), or,
// with valueIsItemId, the item's identifier. Message thread only.
class HVXDropdownBase : public juce::ComboBox,
                        public juce::ComboBox::Listener,
                        public HVXParameterControlBase,
                        public HVXValueTreeControlBase,
                        public HVXLockStateSource
{
public:
    explicit HVXDropdownBase (HVXProcessorInterface* processor);
    ~HVXDropdownBase() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void showPopup() override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void updateFromParameter (float normalisedValue, float mappedValue) override;
    void updateFromProperty (const juce::Identifier& changedProperty) override;

    bool isLockable() const override { return contextMenuEnabled; }
    bool isBoundValueLocked() const override;

    // Selects the item a bound value names, without notification.
    void selectForValue (double value);

    // The menu a property-bound drop-down offers on a right-click, and what choosing its item does.
    juce::PopupMenu buildPropertyLockMenu();
    void togglePropertyLock();

    std::function<void()> propertyWriteHook;
    bool valueIsItemId = false;
    bool fadeOnChange = false;
    bool darkenTextOnHover = false;
    bool contextMenuEnabled = true;
    bool tickSubmenuOfSelection = true;
    std::set<int> excludedItemIds;
    juce::StringArray hiddenTextParts;

    static constexpr int lockItemId = 1;

private:
    void writeProperty (int value);
    int lockSlot() const;
    void repaintWithText();

    JUCE_DECLARE_NON_COPYABLE (HVXDropdownBase)
};
