#include "foundation/HVXGlobalInfo.h"

#include "foundation/HVXDataFileReader.h"
#include "foundation/HVXDataFolders.h"
#include "foundation/HVXFolderAccess.h"
#include "foundation/HVXGlobalSettingsTable.h"
#include "foundation/HVXLogFile.h"
#include "foundation/HVXSafeXmlReader.h"

namespace
{
// How long a save waits for another process's save before it writes regardless.
constexpr int interProcessLockTimeoutMs = 2000;

// Serialises the saves of every instance in this process (a lock held across processes does not
// exclude threads of the same process).
juce::CriticalSection settingsFileLock;

// What reading the settings file gave.
struct SettingsRead
{
    enum class State
    {
        missing,     // no file: the start-up values create it
        unreadable,  // something is there but cannot be read: it is left exactly as it is
        unparseable, // read, but no settings: it is kept as a backup before it is replaced
        parsed
    };

    State state = State::missing;
    juce::ValueTree tree;
    // Why a file that was read gave no settings, for the log.
    juce::String refusal;
    juce::MemoryBlock bytes;
};

SettingsRead readSettingsFile (const juce::File& file)
{
    SettingsRead result;
    auto content = HVXDataFileReader::read (file, HVXDataFileReader::Kind::settings);

    if (! content.bytes.has_value())
    {
        // A FIFO, a device, an oversized file, a folder or a file without read permission.
        result.state = file.exists() ? SettingsRead::State::unreadable : SettingsRead::State::missing;
        return result;
    }

    result.bytes = std::move (*content.bytes);

    // The safe reader refuses what JUCE's parser cannot take safely (entities, deep nesting, text
    // that is not UTF-8); such a file is treated like any other that does not parse. The root's name
    // is not compared: a file whose root was renamed still holds the user's settings, and treating
    // it as damaged would replace them all with defaults.
    if (const auto parsed = HVXSafeXmlReader::parseDataBytes (result.bytes))
        result.tree = HVXSafeXmlReader::toValueTree (*parsed.element);
    else
        result.refusal = parsed.refusal;

    result.state = result.tree.isValid() ? SettingsRead::State::parsed : SettingsRead::State::unparseable;
    return result;
}

void logError (const juce::String& text)
{
    HVXLogFile::appendToLogFile (HVXLogFile::formatLogLine (text, (int) LogLevel::error));
}

// Moves a damaged file aside, under a name of its own beside it, so that what the user had stays
// while defaults take its place; answers the backup, or an invalid file when it could not be moved.
juce::File keepBackup (const juce::File& file)
{
    const auto backup = file.getSiblingFile (file.getFileName() + ".bak").getNonexistentSibling (false);
    return file.moveFileTo (backup) ? backup : juce::File();
}

// Who meets a file it cannot use: the load, whose session then runs on default settings, or a
// save, whose change then stays in this session's memory.
enum class SettingsAccess
{
    load,
    save
};

// What a load and a save do with a file they find but cannot use, with the line they write about
// it; answers whether the file may be written over. One that cannot be read stays as it is (the
// user's settings may be fine, only out of reach for now); one that does not parse is first kept
// as a backup, and stays too when no backup could be made: nothing the user had is lost.
bool setAsideUnusableFile (const juce::File& file, const SettingsRead& read, SettingsAccess access)
{
    if (read.state == SettingsRead::State::unreadable)
    {
        logError (juce::String ("Could not read global.settings file; ")
                  + (access == SettingsAccess::load ? "this session runs on default settings and leaves the file as it is"
                                                    : "this change stays in memory and the file as it is")
                  + ". path=" + file.getFullPathName());
        return false;
    }

    if (read.state != SettingsRead::State::unparseable)
        return true;

    const auto backup = keepBackup (file);
    auto line = "Failed to parse global.settings file (" + read.refusal + "). path=" + file.getFullPathName();

    if (backup == juce::File())
        line << "; no backup could be written, so the file is left as it is";
    else
        line << "; kept as " << backup.getFullPathName();

    logError (line);
    return backup != juce::File();
}

// Runs `body` holding the locks of everything that replaces or moves the settings file: the lock
// of this process's instances and the one shared across processes (waited for at most
// interProcessLockTimeoutMs; a process that holds it longer is not waited for further).
void holdingFileLocks (const juce::File& file, const std::function<void()>& body)
{
    const juce::ScopedLock processLock (settingsFileLock);
    juce::InterProcessLock machineLock (HVXGlobalInfo::getInterProcessLockName (file));
    const auto lockedAcrossProcesses = machineLock.enter (interProcessLockTimeoutMs);

    body();

    if (lockedAcrossProcesses)
        machineLock.exit();
}
} // namespace

HVXGlobalInfo::HVXGlobalInfo (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor),
      tree (GlobalSettingsKeys::globalInfoType)
{
    tree.addListener (this);
    load();

    for (const auto& entry : HVXGlobalSettingsTable::entries())
        if (! entry.startUpValue.isVoid())
            setPropertyIfMissing (entry.key, entry.startUpValue);
}

HVXGlobalInfo::~HVXGlobalInfo()
{
    // A change still on its way to the tree is in the file already.
    cancelPendingUpdate();
    tree.removeListener (this);
}

juce::String HVXGlobalInfo::getInterProcessLockName (const juce::File& settingsFile)
{
    // One lock per settings file: on Linux every user has a file of their own.
    return "Halvane_VarnelFilter_settings_" + juce::String::toHexString (settingsFile.getFullPathName().hashCode64());
}

std::optional<double> HVXGlobalInfo::frameRateForIndex (int index) noexcept
{
    const auto& frameRates = HVXGlobalSettingsTable::frameRates;

    if (! juce::isPositiveAndBelow (index, (int) frameRates.size()))
        return std::nullopt;

    return frameRates[(size_t) index];
}

void HVXGlobalInfo::updateFrameRate (const juce::var& index)
{
    // An index outside the table (only an edited file can hold one) keeps the rate in force.
    if (const auto rate = frameRateForIndex ((int) index))
    {
        frameRate = *rate;
        frameIntervalMs = 1000.0 / frameRate;
    }
}

juce::File HVXGlobalInfo::getSettingsFile() const
{
    return hvx::getMakerDataFolder()
        .getChildFile (JucePlugin_Name)
        .getChildFile ("global.settings");
}

void HVXGlobalInfo::load()
{
    const auto file = getSettingsFile();

    if (file.getFullPathName().isNotEmpty() && file.exists())
    {
        SettingsRead read;
        auto mayWriteOver = true;

        // Read, and a damaged file moved aside, under the locks that saves take: another instance's
        // save cannot land between the two and be moved aside as the damaged file.
        holdingFileLocks (file, [&] {
            read = readSettingsFile (file);
            mayWriteOver = setAsideUnusableFile (file, read, SettingsAccess::load);
        });

        {
            const juce::ScopedLock sl (offThreadLock);
            keepFileUntouched = ! mayWriteOver;
        }

        // Taken as it is: every value stays its text and is converted where it is used, so a hand
        // edit or a key a later version wrote is neither lost nor rewritten. Any other outcome
        // leaves the session on the settings it has.
        if (read.state == SettingsRead::State::parsed)
            tree = read.tree;

        if (tree.hasProperty (GlobalSettingsKeys::frameRateIndex))
            updateFrameRate (tree[GlobalSettingsKeys::frameRateIndex]);
    }

    const auto developerMode = tree.hasProperty (GlobalSettingsKeys::devFeaturesMode)
                               && (bool) tree[GlobalSettingsKeys::devFeaturesMode];
    devFeaturesMode.store (developerMode, std::memory_order_relaxed);

    if (developerMode && ! tree.getChildWithName (GlobalSettingsKeys::devFeaturesValueTree).isValid())
        tree.appendChild (juce::ValueTree (GlobalSettingsKeys::devFeaturesValueTree), nullptr);

    // Changes still on the way from other threads stay on their way: the file may not hold them yet.
    refreshOffThreadView();
}

void HVXGlobalInfo::save()
{
    writeToFile ([this]() -> std::optional<juce::ValueTree> {
        return readSettings ([] (const juce::ValueTree& settings) { return settings.createCopy(); });
    });
}

void HVXGlobalInfo::saveChange (const Change& applyChange)
{
    writeToFile ([this, &applyChange]() -> std::optional<juce::ValueTree> {
        // What another instance stored since this one loaded stays; only this change is applied.
        const auto file = getSettingsFile();
        auto onDisk = readSettingsFile (file);

        if (onDisk.state == SettingsRead::State::parsed)
        {
            applyChange (onDisk.tree);
            return onDisk.tree;
        }

        // A missing file is replaced by this instance's settings, a damaged one too once it is kept
        // as a backup; one that cannot be read is left alone. Each is reported as a load reports it.
        if (! setAsideUnusableFile (file, onDisk, SettingsAccess::save))
            return std::nullopt;

        return readSettings ([] (const juce::ValueTree& settings) { return settings.createCopy(); });
    });
}

void HVXGlobalInfo::writeToFile (const std::function<std::optional<juce::ValueTree>()>& makeTreeToWrite)
{
    {
        const juce::ScopedLock sl (offThreadLock);

        // This session found the file unreadable (or could not back a damaged one up): its changes
        // live in memory only.
        if (keepFileUntouched)
            return;
    }

    const auto file = getSettingsFile();
    hvx::checkFolderWriteAccess (file);

    holdingFileLocks (file, [&] {
        const auto treeToWrite = makeTreeToWrite();

        if (! treeToWrite.has_value())
            return;

        juce::String text;

        if (treeToWrite->isValid())
            if (const auto xml = treeToWrite->createXml())
                text = xml->toString();

        // Written to a hidden file beside the target, which then takes the target's place. A failed
        // write leaves the file as it was; the access check has already logged why. A folder in the
        // file's place is never replaced: some file systems' replace calls (Wine's among them) would
        // take the folder and its content away.
        if (! file.isDirectory())
            file.replaceWithText (text, false, false, "\r\n");
    });
}

juce::var HVXGlobalInfo::getProperty (const juce::Identifier& key, const juce::var& defaultValue) const
{
    return readSettings ([&] (const juce::ValueTree& settings) { return settings.getProperty (key, defaultValue); });
}

bool HVXGlobalInfo::isPointingToStaging() const
{
    return (bool) HVXGlobalSettingsTable::read (this, GlobalSettingsKeys::pointToStaging);
}

void HVXGlobalInfo::setProperty (const juce::Identifier& key, const juce::var& value)
{
    setValue (key, value, false);
}

void HVXGlobalInfo::setPropertyIfMissing (const juce::Identifier& key, const juce::var& value)
{
    setValue (key, value, true);
}

void HVXGlobalInfo::setValue (const juce::Identifier& key, const juce::var& value, bool onlyIfMissing)
{
    const Change change = [key, value] (juce::ValueTree& settings) { settings.setProperty (key, value, nullptr); };

    const auto reach = applyChange (
        [&] (const juce::ValueTree& settings) {
            if (onlyIfMissing && settings.hasProperty (key))
                return Reach::nothing;

            // var equality compares across types: the number 2 over the loaded text "2" is no change.
            const auto& oldValue = settings.getProperty (key);
            return oldValue.isVoid() || oldValue != value ? Reach::treeAndFile : Reach::treeOnly;
        },
        change);

    if (reach == Reach::treeAndFile)
        saveChange (change);
}

bool HVXGlobalInfo::hasDevFeature (const juce::Identifier& feature) const
{
    return isDevFeaturesMode() && readSettings ([&] (const juce::ValueTree& settings) {
               return settings.getChildWithName (GlobalSettingsKeys::devFeaturesValueTree).hasProperty (feature);
           });
}

bool HVXGlobalInfo::isDevFeatureEnabled (const juce::Identifier& feature) const
{
    return isDevFeaturesMode() && readSettings ([&] (const juce::ValueTree& settings) {
               return (bool) settings.getChildWithName (GlobalSettingsKeys::devFeaturesValueTree).getProperty (feature, HVXGlobalSettingsTable::whenMissing (feature));
           });
}

void HVXGlobalInfo::setDevFeatureEnabled (const juce::Identifier& feature, bool enabled)
{
    if (! isDevFeaturesMode())
        return;

    const Change change = [feature, enabled] (juce::ValueTree& settings) {
        settings.getOrCreateChildWithName (GlobalSettingsKeys::devFeaturesValueTree, nullptr).setProperty (feature, enabled, nullptr);
    };

    // The features' child is made by a load in developer mode, not here.
    const auto reach = applyChange (
        [&] (const juce::ValueTree& settings) {
            const auto features = settings.getChildWithName (GlobalSettingsKeys::devFeaturesValueTree);

            if (! features.isValid())
                return Reach::nothing;

            const auto& oldValue = features.getProperty (feature);
            return oldValue.isVoid() || (bool) oldValue != enabled ? Reach::treeAndFile : Reach::treeOnly;
        },
        change);

    if (reach == Reach::treeAndFile)
        saveChange (change);
}

//==============================================================================
bool HVXGlobalInfo::isOwnerThread()
{
    // Without a message loop (a program that has none) the calling thread is the only user.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager == nullptr || messageManager->isThisTheMessageThread();
}

HVXGlobalInfo::Reach HVXGlobalInfo::applyChange (const Judge& judge, const Change& change)
{
    if (isOwnerThread())
    {
        // The writes handed over from other threads were made before this one: they go first.
        applyPendingChanges();
        const auto reach = judge (tree);

        if (reach != Reach::nothing)
            change (tree);

        return reach;
    }

    Reach reach = Reach::nothing;

    {
        const juce::ScopedLock sl (offThreadLock);
        reach = judge (offThreadView);

        if (reach == Reach::nothing)
            return reach;

        change (offThreadView);
        pendingChanges.push_back (change);
    }

    triggerAsyncUpdate();
    return reach;
}

void HVXGlobalInfo::handleAsyncUpdate()
{
    applyPendingChanges();
}

void HVXGlobalInfo::applyPendingChanges()
{
    // One at a time from the front: a listener that writes while a change is applied comes back
    // here and carries on in the same order.
    for (;;)
    {
        Change next;

        {
            const juce::ScopedLock sl (offThreadLock);

            if (pendingChanges.empty())
                return;

            next = std::move (pendingChanges.front());
            pendingChanges.pop_front();
        }

        next (tree);
    }
}

void HVXGlobalInfo::refreshOffThreadView()
{
    auto view = tree.createCopy();
    const juce::ScopedLock sl (offThreadLock);

    for (const auto& change : pendingChanges)
        change (view);

    offThreadView = view;
}

void HVXGlobalInfo::valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& property)
{
    if (changedTree == tree && property == GlobalSettingsKeys::frameRateIndex)
        updateFrameRate (tree.getProperty (GlobalSettingsKeys::frameRateIndex, juce::String()));

    refreshOffThreadView();
}

void HVXGlobalInfo::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&)
{
    refreshOffThreadView();
}

void HVXGlobalInfo::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int)
{
    refreshOffThreadView();
}

void HVXGlobalInfo::valueTreeRedirected (juce::ValueTree&)
{
    refreshOffThreadView();
}
