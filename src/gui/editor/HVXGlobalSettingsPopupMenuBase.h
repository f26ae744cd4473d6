#pragma once

#include "foundation/HVXProcessorAccess.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>
#include <vector>

// A popup menu whose items know whether they show a tick: each item made by addItem carries a
// predicate that is asked again before every showing, so the ticks follow settings changed
// anywhere in the meantime. Items of the menu and of all its submenus are numbered from 1 in one
// sequence, so one id names one item across the whole tree.
//
// Message thread only.
class HVXGlobalSettingsPopupMenuBase : public HVXProcessorAccess,
                                       public juce::PopupMenu
{
public:
    using TickPredicate = std::function<bool()>;

    explicit HVXGlobalSettingsPopupMenuBase (HVXProcessorInterface* processor);
    virtual ~HVXGlobalSettingsPopupMenuBase();

    // A new enabled item with the next id, the text and the action; its predicate (which may be
    // empty: never ticked) is remembered under that id. The caller adds the item to this menu or to
    // a submenu.
    juce::PopupMenu::Item addItem (const juce::String& text, const std::function<void()>& action,
                                   const TickPredicate& tickPredicate);
    using juce::PopupMenu::addItem;

    // Adds a toggle for a developer-feature flag: only in developer-features mode and only for an
    // upper snake case key. The flag is created as false when missing; toggling it posts
    // `messageName` (when not empty) with the new value.
    void addDevFeatureItem (const juce::Identifier& key, const juce::String& messageName);

    // Sets the tick of every item of the tree from its predicate.
    void refreshTicks();

    const std::vector<std::pair<int, TickPredicate>>& getTickPredicates() const noexcept { return tickPredicates; }

    // The menu text of a developer-feature flag: "Dev | " and the key in sentence case.
    static juce::String devFeatureItemText (const juce::Identifier& key);

protected:
    std::vector<std::pair<int, TickPredicate>> tickPredicates;

private:
    JUCE_DECLARE_NON_COPYABLE (HVXGlobalSettingsPopupMenuBase)
};
