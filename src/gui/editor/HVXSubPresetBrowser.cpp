/*
 * Turns a kind's folder into a popup menu, and turns the id the user picks back into a file to
 * load. buildMenu and addItem number the items and record each path in one Menu, which the caller
 * must keep and pass to actOnChoice, because an id has meaning only for the menu it came from.
 * step needs no menu: it finds its file from the label's text. Both ways end in loadFile.
 */
#include "gui/editor/HVXSubPresetBrowser.h"

#include "foundation/HVXDataFolders.h"
#include "foundation/HVXFolderRevealer.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXTextHelpers.h"
#include "plugin/HVXPresetManagerInterface.h"
#include "plugin/HVXSubPresetActions.h"
#include "plugin/HVXSubPresetFiles.h"

namespace
{
const juce::String userFolderName { "User" };

struct NaturalFileOrder
{
    static int compareElements (const juce::File& a, const juce::File& b) { return hvx::compareFileNames (a, b); }
};
} // namespace

void HVXSubPresetBrowser::addItem (juce::PopupMenu& target, Menu& menu, const juce::File& file,
                                   const juce::String& labelText)
{
    // Ids start at 1, because JUCE returns 0 for a dismissed menu. They count on across submenus,
    // since all share one map: after three loose files, the first file in a folder gets 4.
    const int itemId = static_cast<int> (menu.paths.size()) + 1;
    juce::PopupMenu::Item item;
    hvx::initSubPresetMenuItem (item, itemId, file.getFullPathName(), labelText);
    menu.paths[itemId] = file.getFullPathName();
    target.addItem (std::move (item));
}

HVXSubPresetBrowser::Menu HVXSubPresetBrowser::buildMenu (const juce::File& kindFolder, const juce::String& labelText)
{
    Menu result;

    // The file system lists loose files in no fixed order; sorting keeps the menu the same from one
    // opening to the next.
    juce::Array<juce::File> looseFiles;

    for (const auto& file : kindFolder.findChildFiles (juce::File::findFiles, false))
        if (hvx::isSubPresetFile (file))
            looseFiles.add (file);

    NaturalFileOrder order;
    looseFiles.sort (order);

    for (const auto& file : looseFiles)
        addItem (result.menu, result, file, labelText);

    auto folders = kindFolder.findChildFiles (juce::File::findDirectories, false);
    folders.sort (order);

    for (const auto& folder : folders)
    {
        juce::PopupMenu submenu;
        // One matching file is enough to tick the folder, and later files cannot clear it. The
        // file name is title-cased before it is compared with the label.
        bool holdsTick = false;

        for (const auto& file : hvx::listSubPresetFiles (folder))
        {
            addItem (submenu, result, file, labelText);
            // clang-format off
            holdsTick = holdsTick || (labelText.isNotEmpty()
                                      && hvx::toTitleCase (file.getFileNameWithoutExtension(), true, true).toUpperCase()
                                             == labelText.toUpperCase());
            // clang-format on
        }

        result.menu.addSubMenu (hvx::toTitleCase (folder.getFileNameWithoutExtension(), true, true), submenu, true,
                                nullptr, holdsTick);
    }

    if (! findUserFolders (kindFolder).isEmpty())
    {
        // The next id after the last file, so it can't clash with a path: five files give 6.
        result.showUserFolderId = static_cast<int> (result.paths.size()) + 1;
        result.menu.addSeparator();
        result.menu.addItem (result.showUserFolderId, showUserFolderText, true, false);
    }

    return result;
}

juce::Array<juce::File> HVXSubPresetBrowser::findUserFolders (const juce::File& kindFolder)
{
    // A case-sensitive file system can hold both "User" and "user", so more than one folder may
    // match.
    juce::Array<juce::File> userFolders;

    for (const auto& folder : kindFolder.findChildFiles (juce::File::findDirectories, false))
        if (folder.getFileName().equalsIgnoreCase (userFolderName))
            userFolders.add (folder);

    return userFolders;
}

void HVXSubPresetBrowser::actOnChoice (HVXProcessorInterface* processor, const juce::String& kind, int nodeId,
                                       const Menu& menu, int chosenId)
{
    // This test must come first: without a User folder showUserFolderId is 0 too, and a dismissed
    // menu would pass for that item.
    if (chosenId == 0)
        return;

    if (chosenId == menu.showUserFolderId)
    {
        for (const auto& folder : findUserFolders (hvx::getSubPresetKindFolder (kind)))
            HVXFolderRevealer::reveal (folder);

        return;
    }

    if (const auto found = menu.paths.find (chosenId); found != menu.paths.end())
        loadFile (processor, kind, nodeId, found->second);
}

juce::String HVXSubPresetBrowser::step (HVXProcessorInterface* processor, const juce::String& kind, int nodeId,
                                        const juce::String& labelText, int direction)
{
    auto path = hvx::findSteppedSubPreset (hvx::scanPresetFolder (kind), labelText, direction);
    loadFile (processor, kind, nodeId, path);
    return path;
}

void HVXSubPresetBrowser::loadFile (HVXProcessorInterface* processor, const juce::String& kind, int nodeId,
                                    const juce::String& path)
{
    // step may pass an empty path when it finds no file; nothing is loaded, and step still returns
    // the empty path.
    if (path.isEmpty())
        return;

    auto* actions = processor->getPresetManager()->getSubPresetActions();
    actions->loadSubPreset (juce::File (path), actions->getStandardSubPresetLoadFunction (nodeId), kind, true);
}
