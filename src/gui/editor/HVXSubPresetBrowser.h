#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

class HVXProcessorInterface;

// The preset bar's two ways through the sub-presets of its kind: the menu behind the preset label,
// grouped by folder, and the previous and next buttons, which walk the browsing order and wrap at
// both ends. The two orders differ on purpose: the menu puts loose files first and shows each top
// folder with everything below it, while stepping visits every folder at any depth by its own
// name and never reaches loose files. Every call reads the disk anew. Message thread only.
class HVXSubPresetBrowser
{
public:
    static constexpr const char* showUserFolderText = "Show user folder";

    // One opening of the menu: the items, and for each item id the file behind it.
    struct Menu
    {
        juce::PopupMenu menu;
        std::map<int, juce::String> paths;
        // The id of "Show user folder"; 0 when the kind has no "User" folder.
        int showUserFolderId = 0;
    };

    // The menu of the files below `kindFolder`. `labelText` is the name the preset label shows; the
    // items and submenus that match it (case ignored) are ticked.
    static Menu buildMenu (const juce::File& kindFolder, const juce::String& labelText);

    // Acts on the id the menu returned: 0 does nothing, "Show user folder" reveals the kind's User
    // folders, any other id loads its file into node `nodeId` with a fade.
    static void actOnChoice (HVXProcessorInterface* processor, const juce::String& kind, int nodeId,
                             const Menu& menu, int chosenId);

    // Loads the sub-preset `direction` steps (-1 or +1) from the one named `labelText` in the
    // kind's browsing order, with a fade; when that name is not found both directions load the
    // first file. Answers the path loaded, empty when the kind has no files.
    static juce::String step (HVXProcessorInterface* processor, const juce::String& kind, int nodeId,
                              const juce::String& labelText, int direction);

    // The kind folder's direct subfolders named "User" in any case.
    static juce::Array<juce::File> findUserFolders (const juce::File& kindFolder);

private:
    static void addItem (juce::PopupMenu& target, Menu& menu, const juce::File& file, const juce::String& labelText);
    static void loadFile (HVXProcessorInterface* processor, const juce::String& kind, int nodeId, const juce::String& path);

    HVXSubPresetBrowser() = delete;
};
