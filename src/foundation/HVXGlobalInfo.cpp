#include "foundation/HVXGlobalInfo.h"

#include "foundation/HVXDataFolders.h"
#include "foundation/HVXFolderAccess.h"
#include "foundation/HVXLogFile.h"
#include "foundation/HVXSafeXmlReader.h"

namespace
{
constexpr double frameRates[] = { 15.0, 30.0, 60.0 };

// How long a save waits for another process's save before it writes regardless.
constexpr int interProcessLockTimeoutMs = 2000;

// Serialises the saves of every instance in this process (a lock held across processes does not
// exclude threads of the same process).
juce::CriticalSection settingsFileLock;

juce::ValueTree readTree (const juce::File& file)
{
    if (const auto parsed = HVXSafeXmlReader::parseFile (file))
        return HVXSafeXmlReader::toValueTree (*parsed.element);

    return {};
}
} // namespace

HVXGlobalInfo::HVXGlobalInfo (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor),
      tree (GlobalSettingsKeys::globalInfoType)
{
    tree.addListener (this);
    load();

    setPropertyIfMissing (GlobalSettingsKeys::tooltipState, true);
    setPropertyIfMissing (GlobalSettingsKeys::frameRateIndex, 2);
    setPropertyIfMissing (GlobalSettingsKeys::crashLog, false);
    setPropertyIfMissing (GlobalSettingsKeys::enableOpenGl, true);
}

HVXGlobalInfo::~HVXGlobalInfo()
{
    tree.removeListener (this);
}

juce::String HVXGlobalInfo::getInterProcessLockName (const juce::File& settingsFile)
{
    // One lock per settings file: on Linux every user has a file of their own.
    return "Halvane_VarnelFilter_settings_" + juce::String::toHexString (settingsFile.getFullPathName().hashCode64());
}

std::optional<double> HVXGlobalInfo::frameRateForIndex (int index) noexcept
{
    if (! juce::isPositiveAndBelow (index, (int) std::size (frameRates)))
        return std::nullopt;

    return frameRates[index];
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

    const juce::ScopedLock sl (treeLock);

    if (file.getFullPathName().isNotEmpty() && file.exists())
    {
        // The safe reader refuses what JUCE's parser cannot take safely (entities, deep nesting,
        // oversize); such a file is reported like any other that does not parse.
        if (auto loaded = readTree (file); loaded.isValid())
            tree = loaded;
        else
            HVXLogFile::appendToLogFile (HVXLogFile::formatLogLine ("Failed to parse global.settings file. path="
                                                                        + file.getFullPathName(),
                                                                    (int) LogLevel::error));

        if (tree.hasProperty (GlobalSettingsKeys::frameRateIndex))
            updateFrameRate (tree[GlobalSettingsKeys::frameRateIndex]);
    }

    devFeaturesMode = tree.hasProperty (GlobalSettingsKeys::devFeaturesMode)
                   && (bool) tree[GlobalSettingsKeys::devFeaturesMode];

    if (devFeaturesMode && ! tree.getChildWithName (GlobalSettingsKeys::devFeaturesValueTree).isValid())
        tree.appendChild (juce::ValueTree (GlobalSettingsKeys::devFeaturesValueTree), nullptr);
}

void HVXGlobalInfo::save()
{
    writeToFile ([this]
    {
        const juce::ScopedLock sl (treeLock);
        return tree.createCopy();
    });
}

void HVXGlobalInfo::saveChange (const std::function<void (juce::ValueTree&)>& applyChange)
{
    writeToFile ([this, &applyChange]
    {
        // What another instance stored since this one loaded stays; only this change is applied.
        // A file that is missing or cannot be parsed is replaced by this instance's tree.
        auto onDisk = readTree (getSettingsFile());

        if (! onDisk.isValid())
        {
            const juce::ScopedLock sl (treeLock);
            return tree.createCopy();
        }

        applyChange (onDisk);
        return onDisk;
    });
}

void HVXGlobalInfo::writeToFile (const std::function<juce::ValueTree()>& makeTreeToWrite)
{
    const auto file = getSettingsFile();
    hvx::checkFolderWriteAccess (file);

    const juce::ScopedLock processLock (settingsFileLock);
    juce::InterProcessLock machineLock (getInterProcessLockName (file));
    const auto lockedAcrossProcesses = machineLock.enter (interProcessLockTimeoutMs);

    const auto treeToWrite = makeTreeToWrite();
    juce::String text;

    if (treeToWrite.isValid())
        if (const auto xml = treeToWrite.createXml())
            text = xml->toString();

    // Written to a hidden file beside the target, which then takes the target's place. A failed
    // write leaves the file as it was; the access check has already logged why. A folder in the
    // file's place is never replaced: some file systems' replace calls (Wine's among them) would
    // take the folder and its content away.
    if (! file.isDirectory())
        file.replaceWithText (text, false, false, "\r\n");

    if (lockedAcrossProcesses)
        machineLock.exit();
}

juce::var HVXGlobalInfo::getProperty (const juce::Identifier& key, const juce::var& defaultValue) const
{
    const juce::ScopedLock sl (treeLock);
    return tree.getProperty (key, defaultValue);
}

bool HVXGlobalInfo::isPointingToStaging() const
{
    const juce::ScopedLock sl (treeLock);
    return (bool) tree.getProperty (GlobalSettingsKeys::pointToStaging, false);
}

void HVXGlobalInfo::setProperty (const juce::Identifier& key, const juce::var& value)
{
    if (setInTree (key, value, false))
        saveChange ([&key, &value] (juce::ValueTree& onDisk) { onDisk.setProperty (key, value, nullptr); });
}

void HVXGlobalInfo::setPropertyIfMissing (const juce::Identifier& key, const juce::var& value)
{
    if (setInTree (key, value, true))
        saveChange ([&key, &value] (juce::ValueTree& onDisk) { onDisk.setProperty (key, value, nullptr); });
}

bool HVXGlobalInfo::setInTree (const juce::Identifier& key, const juce::var& value, bool onlyIfMissing)
{
    // The file is written after the tree's lock is released: saves take the file's locks first and
    // the tree's lock inside them.
    const juce::ScopedLock sl (treeLock);

    if (onlyIfMissing && tree.hasProperty (key))
        return false;

    const auto oldValue = tree.getProperty (key);
    tree.setProperty (key, value, nullptr);

    // var equality compares across types: the number 2 over the loaded text "2" is no change.
    return oldValue.isVoid() || oldValue != value;
}

bool HVXGlobalInfo::hasDevFeature (const juce::Identifier& feature) const
{
    const juce::ScopedLock sl (treeLock);
    return devFeaturesMode && tree.getChildWithName (GlobalSettingsKeys::devFeaturesValueTree).hasProperty (feature);
}

bool HVXGlobalInfo::isDevFeatureEnabled (const juce::Identifier& feature) const
{
    const juce::ScopedLock sl (treeLock);
    return devFeaturesMode
        && (bool) tree.getChildWithName (GlobalSettingsKeys::devFeaturesValueTree).getProperty (feature, false);
}

void HVXGlobalInfo::setDevFeatureEnabled (const juce::Identifier& feature, bool enabled)
{
    if (! devFeaturesMode)
        return;

    juce::var oldValue;

    {
        const juce::ScopedLock sl (treeLock);
        auto features = tree.getChildWithName (GlobalSettingsKeys::devFeaturesValueTree);

        if (! features.isValid())
            return;

        oldValue = features.getProperty (feature);
        features.setProperty (feature, enabled, nullptr);
    }

    if (oldValue.isVoid() || (bool) oldValue != enabled)
        saveChange ([&feature, enabled] (juce::ValueTree& onDisk)
        {
            onDisk.getOrCreateChildWithName (GlobalSettingsKeys::devFeaturesValueTree, nullptr)
                .setProperty (feature, enabled, nullptr);
        });
}

void HVXGlobalInfo::valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& property)
{
    if (changedTree == tree && property == GlobalSettingsKeys::frameRateIndex)
        updateFrameRate (tree.getProperty (GlobalSettingsKeys::frameRateIndex, juce::String()));
}
