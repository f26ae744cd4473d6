#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace varnel::test
{
// A popup menu as lines of text, one per entry, indented by two spaces per submenu level:
// "3 Text" for an item with id 3, "3 Text [x]" when it is ticked, "Name >" for a submenu
// ("Name > [x]" when ticked) and "-" for a separator.
inline void outlineMenu (const juce::PopupMenu& menu, juce::StringArray& lines, const juce::String& indent = {})
{
    for (juce::PopupMenu::MenuItemIterator iterator (menu); iterator.next();)
    {
        const auto& item = iterator.getItem();
        const juce::String tick = item.isTicked ? " [x]" : "";

        if (item.isSeparator)
            lines.add (indent + "-");
        else if (item.subMenu != nullptr)
        {
            lines.add (indent + item.text + " >" + tick);
            outlineMenu (*item.subMenu, lines, indent + "  ");
        }
        else
            lines.add (indent + juce::String (item.itemID) + " " + item.text + tick);
    }
}

inline juce::StringArray outlineMenu (const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    outlineMenu (menu, lines);
    return lines;
}

// The item of the menu tree with the id, or null.
inline const juce::PopupMenu::Item* findMenuItem (const juce::PopupMenu& menu, int itemId)
{
    for (juce::PopupMenu::MenuItemIterator iterator (menu, true); iterator.next();)
        if (iterator.getItem().itemID == itemId)
            return &iterator.getItem();

    return nullptr;
}
} // namespace varnel::test
