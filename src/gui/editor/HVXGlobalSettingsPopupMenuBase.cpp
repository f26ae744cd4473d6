/*
 * Builds menu items that work out their own ticks. addItem numbers an item and stores its
 * predicate under that number, addDevFeatureItem uses it for flag toggles, and refreshTicks later
 * matches numbers to items. The link is by number alone, so entries must only ever be appended to
 * tickPredicates.
 */
#include "gui/editor/HVXGlobalSettingsPopupMenuBase.h"

#include "foundation/HVXGlobalInfoInterface.h"
#include "foundation/HVXMessageManagerInterface.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXTextHelpers.h"

#include <set>

namespace
{
const juce::String devItemPrefix { "Dev | " };
}

HVXGlobalSettingsPopupMenuBase::HVXGlobalSettingsPopupMenuBase (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor)
{
}

HVXGlobalSettingsPopupMenuBase::~HVXGlobalSettingsPopupMenuBase() = default;

juce::PopupMenu::Item HVXGlobalSettingsPopupMenuBase::addItem (const juce::String& text,
                                                               const std::function<void()>& action,
                                                               const TickPredicate& tickPredicate)
{
    juce::PopupMenu::Item item (text);
    // The id is the list's length plus one, so after three items the next gets 4. Removing an
    // entry would make a later id repeat. Starting at 1 keeps clear of 0, which JUCE uses for a
    // menu dismissed without a choice.
    item.itemID = static_cast<int> (tickPredicates.size()) + 1;
    item.action = action;
    item.isEnabled = true;
    tickPredicates.emplace_back (item.itemID, tickPredicate);
    return item;
}

juce::String HVXGlobalSettingsPopupMenuBase::devFeatureItemText (const juce::Identifier& key)
{
    return devItemPrefix + hvx::toSentenceCase (key.toString().replaceCharacter ('_', ' '), true);
}

void HVXGlobalSettingsPopupMenuBase::addDevFeatureItem (const juce::Identifier& key, const juce::String& messageName)
{
    auto* settings = processorInterface->getGlobalInfo();

    if (settings == nullptr || ! settings->isDevFeaturesMode())
        return;

    const auto& keyText = key.toString();

    // Flag names are upper snake case; anything else is a typing slip, not a flag.
    if (keyText.containsChar (' ') || keyText != keyText.toUpperCase())
        return;

    if (! settings->hasDevFeature (key))
        settings->setDevFeatureEnabled (key, false);

    auto* processor = processorInterface;

    // The lambdas hold the processor pointer and copies of the key and name, not this menu, and
    // read the flag again when run. The processor must therefore outlive them.
    auto action = [processor, key, messageName] {
        auto* globalInfo = processor->getGlobalInfo();
        const bool newValue = ! globalInfo->isDevFeatureEnabled (key);
        globalInfo->setDevFeatureEnabled (key, newValue);

        if (messageName.isNotEmpty())
            if (auto* bus = processor->getMessageManager())
                bus->postMessage (messageName, newValue);
    };

    auto tick = [processor, key] { return processor->getGlobalInfo()->isDevFeatureEnabled (key); };

    juce::PopupMenu::addItem (addItem (devFeatureItemText (key), action, tick));
}

void HVXGlobalSettingsPopupMenuBase::refreshTicks()
{
    // Each predicate is asked once here, then its answer is applied across the tree. Items with id
    // 0, such as separators, end up unticked.
    std::set<int> tickedIds;

    for (const auto& [itemId, predicate] : tickPredicates)
        if (predicate && predicate())
            tickedIds.insert (itemId);

    for (juce::PopupMenu::MenuItemIterator iterator (*this, true); iterator.next();)
    {
        auto& item = iterator.getItem();
        item.isTicked = item.itemID != 0 && tickedIds.count (item.itemID) > 0;
    }
}
