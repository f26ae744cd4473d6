#include "foundation/HVXDataFileReader.h"
#include "foundation/HVXDataFolders.h"
#include "foundation/HVXGlobalInfo.h"
#include "foundation/HVXLogger.h"
#include "foundation/HVXSafeXmlReader.h"
#include "support/ChildProcess.h"
#include "support/FakeProcessorInterface.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

namespace Keys = GlobalSettingsKeys;

namespace
{
// Why the safe reader refuses a settings file of this text, as the store's log line names it.
juce::String refusalOf (const char* content)
{
    return HVXSafeXmlReader::parseDataBytes (juce::MemoryBlock (content, std::strlen (content))).refusal;
}

class GlobalInfoTest : public varnel::test::TempDataRootTest
{
protected:
    void SetUp() override
    {
        // The processor makes the product folder before it creates its global settings.
        hvx::getProductDataFolder();
        settingsFile = hvx::getProductDataFolder().getChildFile ("global.settings");
    }

    void writeSettings (const juce::String& text) const { ASSERT_TRUE (settingsFile.replaceWithText (text)); }

    juce::String settingsText() const { return settingsFile.loadFileAsString(); }

    std::unique_ptr<HVXGlobalInfo> makeStore()
    {
        auto store = std::make_unique<HVXGlobalInfo> (&processor);
        processor.globalInfo = store.get();
        return store;
    }

    juce::StringArray logLines() const
    {
        juce::StringArray lines;
        HVXLogger::getLogFile().readLines (lines);
        lines.removeEmptyStrings();

        for (auto& line : lines)
            line = line.fromFirstOccurrenceOf ("Z]", false, false);

        return lines;
    }

    varnel::test::FakeProcessorInterface processor;
    juce::File settingsFile;
};
} // namespace

TEST_F (GlobalInfoTest, FirstStartStoresTheStartUpValuesInOrder)
{
    auto store = makeStore();

    EXPECT_EQ (store->getSettingsFile(), settingsFile);
    EXPECT_TRUE ((bool) store->getProperty (Keys::tooltipState, false));
    EXPECT_EQ ((int) store->getProperty (Keys::frameRateIndex, -1), 2);
    EXPECT_FALSE ((bool) store->getProperty (Keys::crashLog, true));
    EXPECT_TRUE ((bool) store->getProperty (Keys::enableOpenGl, false));
    EXPECT_EQ (store->getValueTree().getNumProperties(), 4);
    EXPECT_EQ (store->getFrameRate(), 60.0);
    EXPECT_EQ (store->getFrameIntervalMs(), 16.666666666666668);

    const HVXLogger logger (&processor); // stores "LOG_LEVEL"

    EXPECT_EQ (settingsText(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
               "\r\n"
               "<GLOBAL_INFO TOOLTIP_STATE=\"1\" FRAME_RATE_INDEX=\"2\" CRASH_LOG=\"0\" ENABLE_OPEN_GL=\"1\"\r\n"
               "             LOG_LEVEL=\"2\"/>\r\n");
}

TEST_F (GlobalInfoTest, WritesOnlyWhenAValueReallyChanges)
{
    writeSettings ("<GLOBAL_INFO TOOLTIP_STATE=\"1\" FRAME_RATE_INDEX=\"2\" CRASH_LOG=\"0\" ENABLE_OPEN_GL=\"1\""
                   " EDITOR_SCALE_FACTOR=\"1.25\" LAST_KNOWN_VERSION=\"1.4.0\"/>");
    auto store = makeStore();

    const struct
    {
        const juce::Identifier& key;
        juce::var value;
        bool writes;
    } cases[] = {
        { Keys::frameRateIndex, 2, false },  // the number over the loaded text "2"
        { Keys::tooltipState, true, false }, // true over "1"
        { Keys::crashLog, false, false },
        { Keys::editorScaleFactor, 1.25, false },
        { Keys::lastKnownVersion, "1.4.0", false },
        { Keys::tooltipState, false, true },
        { Keys::editorScaleFactor, 1.5, true },
        { Keys::lastIgnoredVersion, "0.0.0", true }, // absent before
        { Keys::lastIgnoredVersion, "0.0.0", false },
    };

    for (const auto& c : cases)
    {
        ASSERT_TRUE (settingsFile.deleteFile());
        store->setProperty (c.key, c.value);

        EXPECT_EQ (settingsFile.exists(), c.writes) << c.key.toString() << " = " << c.value.toString();
        EXPECT_EQ (store->getProperty (c.key, {}), c.value);
    }

    // setPropertyIfMissing leaves a present key alone.
    store->setPropertyIfMissing (Keys::tooltipState, true);
    EXPECT_FALSE ((bool) store->getProperty (Keys::tooltipState, true));
    EXPECT_FALSE (settingsFile.exists());
}

TEST_F (GlobalInfoTest, FrameRateFollowsTheIndexAndIgnoresIndicesOutsideTheTable)
{
    writeSettings ("<GLOBAL_INFO FRAME_RATE_INDEX=\"1\"/>");
    auto store = makeStore();

    EXPECT_EQ (store->getFrameRate(), 30.0);
    EXPECT_EQ (store->getFrameIntervalMs(), 1000.0 / 30.0);

    store->setProperty (Keys::frameRateIndex, 0);
    EXPECT_EQ (store->getFrameRate(), 15.0);
    EXPECT_EQ (store->getFrameIntervalMs(), 1000.0 / 15.0);

    store->setProperty (Keys::frameRateIndex, 3); // keeps the rate in force
    EXPECT_EQ (store->getFrameRate(), 15.0);
    EXPECT_EQ ((int) store->getProperty (Keys::frameRateIndex, {}), 3);

    // A child property of the same name is not the setting.
    auto child = store->getValueTree().getOrCreateChildWithName ("CHILD", nullptr);
    child.setProperty (Keys::frameRateIndex, 2, nullptr);
    EXPECT_EQ (store->getFrameRate(), 15.0);

    writeSettings ("<GLOBAL_INFO FRAME_RATE_INDEX=\"-1\"/>");
    store->load();
    EXPECT_EQ (store->getFrameRate(), 15.0);
}

TEST_F (GlobalInfoTest, ADamagedFileIsKeptAsABackupBeforeTheStartUpValuesReplaceIt)
{
    for (const auto* content : { "", "not xml at all", "<?xml version=\"1.0\"?>" })
    {
        SCOPED_TRACE (juce::String ("content '") + content + "'");

        for (const auto& sibling : settingsFile.getParentDirectory().findChildFiles (juce::File::findFiles, false, "global.settings*.bak"))
            sibling.deleteFile();

        writeSettings (content);
        HVXLogger::getLogFile().deleteFile();

        auto store = makeStore();

        const auto backup = settingsFile.getSiblingFile ("global.settings.bak");
        ASSERT_TRUE (backup.existsAsFile());
        EXPECT_EQ (backup.loadFileAsString(), content);
        EXPECT_EQ (logLines(), juce::StringArray ("[ERROR] Failed to parse global.settings file (" + refusalOf (content)
                                                  + "). path=" + settingsFile.getFullPathName() + "; kept as "
                                                  + backup.getFullPathName()));

        // One backup, however often the start-up values are stored.
        EXPECT_EQ (settingsFile.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "global.settings*.bak"), 1);
        const auto reloaded = juce::ValueTree::fromXml (settingsText());
        EXPECT_EQ (reloaded.getNumProperties(), 4) << settingsText();
        EXPECT_EQ (reloaded[Keys::tooltipState].toString(), "1");
    }

    // A second damaged file does not replace the first backup.
    writeSettings ("damaged again");
    auto store = makeStore();
    EXPECT_EQ (settingsFile.getSiblingFile ("global.settings.bak").loadFileAsString(), "<?xml version=\"1.0\"?>");
    EXPECT_EQ (settingsFile.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "global.settings*.bak"), 2);
}

// A save that finds the file damaged or out of reach since the load deals with it as a load does,
// and says so in the same words.
TEST_F (GlobalInfoTest, ASaveThatMeetsADamagedOrUnreadableFileSaysSoAsALoadDoes)
{
    auto store = makeStore();
    const auto backup = settingsFile.getSiblingFile ("global.settings.bak");

    writeSettings ("damaged since the load");
    HVXLogger::getLogFile().deleteFile();
    store->setProperty (Keys::tooltipState, false);

    EXPECT_EQ (logLines(), juce::StringArray ("[ERROR] Failed to parse global.settings file ("
                                              + refusalOf ("damaged since the load") + "). path="
                                              + settingsFile.getFullPathName() + "; kept as " + backup.getFullPathName()));
    EXPECT_EQ (backup.loadFileAsString(), "damaged since the load");
    EXPECT_EQ (juce::ValueTree::fromXml (settingsText())[Keys::tooltipState].toString(), "0");

    const auto oversized = juce::String::repeatedString ("x", (int) HVXDataFileReader::maxSettingsBytes + 1);
    writeSettings (oversized);
    HVXLogger::getLogFile().deleteFile();
    store->setProperty (Keys::tooltipState, true);

    // The reader says once why it did not read the file; the store says what it does about it.
    EXPECT_TRUE (logLines().contains ("[ERROR] Could not read global.settings file; this change stays in memory "
                                      "and the file as it is. path="
                                      + settingsFile.getFullPathName()))
        << logLines().joinIntoString ("\n");
    EXPECT_EQ (settingsText(), oversized);
}

TEST_F (GlobalInfoTest, AFileThatCannotBeReadIsNeverReplaced)
{
    // A folder with content, and a file over the size cap, in the file's place: logged, left
    // exactly as they are, and the session runs on the start-up values, which stay in memory.
    const auto oversized = juce::String::repeatedString ("x", (int) HVXDataFileReader::maxSettingsBytes + 1);
    const auto line = "[ERROR] Could not read global.settings file; this session runs on default settings and "
                      "leaves the file as it is. path="
                      + settingsFile.getFullPathName();

    for (const auto isFolder : { true, false })
    {
        SCOPED_TRACE (isFolder ? "a folder" : "an oversized file");
        settingsFile.deleteRecursively();

        if (isFolder)
            ASSERT_TRUE (settingsFile.getChildFile ("content").create());
        else
            writeSettings (oversized);

        HVXLogger::getLogFile().deleteFile();
        auto store = makeStore();

        EXPECT_TRUE (logLines().contains (line)) << logLines().joinIntoString ("\n");
        EXPECT_TRUE ((bool) store->getProperty (Keys::tooltipState, false));
        store->setProperty (Keys::logLevel, 3);
        EXPECT_EQ ((int) store->getProperty (Keys::logLevel, 0), 3);

        if (isFolder)
            EXPECT_TRUE (settingsFile.getChildFile ("content").existsAsFile());
        else
            EXPECT_EQ (settingsText(), oversized);

        EXPECT_FALSE (settingsFile.getSiblingFile ("global.settings.bak").exists());
    }
}

TEST_F (GlobalInfoTest, ReadingKeepsEveryValueAsItsTextAndSavesKeepThemInTheFile)
{
    // Whatever a hand edit or a later version put into the file, reading neither drops nor
    // rewrites it: each value stays its text, nothing is reported, and a save of another key leaves
    // it in the file. Its readers convert it where they use it.
    const struct
    {
        const char* key;
        juce::String text;
    } cases[] = {
        { "EDITOR_SCALE_FACTOR", "1e308" },
        { "EDITOR_SCALE_FACTOR", "nan" },
        { "EDITOR_SCALE_FACTOR", "1,25" },
        { "TOOLTIP_STATE", "YES" },
        { "CRASH_LOG", "maybe" },
        { "ENABLE_OPEN_GL", "" },
        { "LOG_LEVEL", "99999999999999999999999" },
        { "FRAME_RATE_INDEX", "one" },
        { "LAST_KNOWN_VERSION", "../../1.0.0" },
        { "STANDALONE_TEST_SAMPLE_PATH_ID", juce::String::repeatedString ("/a", 3000) },
        { "SETTING_OF_A_LATER_VERSION", "whatever it is" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.key) + "=" + c.text.substring (0, 40));
        juce::ValueTree written (Keys::globalInfoType);
        written.setProperty (c.key, c.text, nullptr);
        writeSettings (written.toXmlString());
        HVXLogger::getLogFile().deleteFile();

        auto store = makeStore();
        EXPECT_TRUE (store->getProperty (c.key, {}).equalsWithSameType (c.text));

        store->setProperty (Keys::lastIgnoredVersion, "1.4.0");
        const auto onDisk = juce::ValueTree::fromXml (settingsText());
        EXPECT_TRUE (onDisk[c.key].equalsWithSameType (c.text)) << onDisk[c.key].toString().substring (0, 40);
        EXPECT_EQ (onDisk[Keys::lastIgnoredVersion].toString(), "1.4.0");

        EXPECT_TRUE (logLines().isEmpty()) << logLines().joinIntoString ("\n");
    }

    // A file grown past the settings cap (a 900,000-character version) is not read at all: the
    // session runs on defaults and leaves it alone (see AFileThatCannotBeReadIsNeverReplaced).
}

TEST_F (GlobalInfoTest, DeveloperFeaturesExistOnlyInDeveloperMode)
{
    const juce::Identifier profiling ("PROCESSOR_PROFILING");

    writeSettings ("<GLOBAL_INFO><DEV_FEATURES_VALUE_TREE PROCESSOR_PROFILING=\"1\"/></GLOBAL_INFO>");
    auto store = makeStore();

    EXPECT_FALSE (store->isDevFeaturesMode());
    EXPECT_FALSE (store->hasDevFeature (profiling));
    EXPECT_FALSE (store->isDevFeatureEnabled (profiling));
    store->setDevFeatureEnabled (profiling, false);
    EXPECT_TRUE (settingsText().contains ("PROCESSOR_PROFILING=\"1\""));

    writeSettings ("<GLOBAL_INFO DEV_FEATURES_MODE=\"1\"/>");
    store->load();

    EXPECT_TRUE (store->isDevFeaturesMode());
    EXPECT_TRUE (store->getValueTree().getChildWithName (Keys::devFeaturesValueTree).isValid());
    EXPECT_FALSE (store->hasDevFeature (profiling));

    store->setDevFeatureEnabled (profiling, false); // absent before: stored and saved
    EXPECT_TRUE (store->hasDevFeature (profiling));
    EXPECT_FALSE (store->isDevFeatureEnabled (profiling));
    EXPECT_TRUE (settingsText().contains ("<DEV_FEATURES_VALUE_TREE PROCESSOR_PROFILING=\"0\"/>")) << settingsText();

    ASSERT_TRUE (settingsFile.deleteFile());
    store->setDevFeatureEnabled (profiling, false); // no change, no write
    EXPECT_FALSE (settingsFile.exists());

    store->setDevFeatureEnabled (profiling, true);
    EXPECT_TRUE (store->isDevFeatureEnabled (profiling));
    EXPECT_TRUE (settingsText().contains ("PROCESSOR_PROFILING=\"1\""));
}

TEST_F (GlobalInfoTest, StagingSwitchAndForeignRootNames)
{
    const struct
    {
        const char* file;
        bool staging;
    } cases[] = {
        { "<GLOBAL_INFO/>", false },
        { "<GLOBAL_INFO POINT_TO_STAGING=\"1\"/>", true },
        { "<GLOBAL_INFO POINT_TO_STAGING=\"true\"/>", true },
        { "<GLOBAL_INFO POINT_TO_STAGING=\"0\"/>", false },
    };

    for (const auto& c : cases)
    {
        writeSettings (c.file);
        EXPECT_EQ (makeStore()->isPointingToStaging(), c.staging) << c.file;
    }

    // A well-formed file whose root element has another name holds the user's settings all the
    // same: they load, nothing is kept as a backup, and saves keep that name.
    for (const auto* root : { "FOO", "global_info", "ns:GLOBAL_INFO" })
    {
        SCOPED_TRACE (root);
        writeSettings (juce::String ("<") + root + " TOOLTIP_STATE=\"0\" FRAME_RATE_INDEX=\"1\" EDITOR_SCALE_FACTOR=\"1.25\"/>");
        auto store = makeStore();

        EXPECT_EQ (store->getValueTree().getType().toString(), root);
        EXPECT_FALSE ((bool) store->getProperty (Keys::tooltipState, true));
        EXPECT_EQ ((int) store->getProperty (Keys::frameRateIndex, 2), 1);
        EXPECT_EQ (store->getFrameRate(), 30.0);
        EXPECT_EQ ((double) store->getProperty (Keys::editorScaleFactor, 1.0), 1.25);
        EXPECT_EQ (settingsFile.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "global.settings*.bak"), 0);

        store->setProperty (Keys::tooltipState, true);
        const auto written = juce::parseXML (settingsText());
        ASSERT_NE (written, nullptr);
        EXPECT_EQ (written->getTagName(), root);
        EXPECT_EQ (written->getStringAttribute ("TOOLTIP_STATE"), "1");
        EXPECT_EQ (written->getStringAttribute ("FRAME_RATE_INDEX"), "1");
        EXPECT_EQ (written->getStringAttribute ("EDITOR_SCALE_FACTOR"), "1.25");
    }

    // Whatever its root, text that is not UTF-8 is still damaged: it is kept as it was, and the
    // defaults take its place.
    const char notUtf8[] = "<FOO TOOLTIP_STATE=\"0\xff\"/>";
    ASSERT_TRUE (settingsFile.replaceWithData (notUtf8, sizeof (notUtf8) - 1));
    auto store = makeStore();

    EXPECT_EQ (store->getValueTree().getType(), Keys::globalInfoType);
    EXPECT_TRUE ((bool) store->getProperty (Keys::tooltipState, false));
    juce::MemoryBlock kept;
    ASSERT_TRUE (settingsFile.getSiblingFile ("global.settings.bak").loadFileAsData (kept));
    EXPECT_EQ (kept, juce::MemoryBlock (notUtf8, sizeof (notUtf8) - 1));
}

TEST_F (GlobalInfoTest, AByteOrderMarkDoesNotMakeAGoodFileDamaged)
{
    const juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GLOBAL_INFO TOOLTIP_STATE=\"0\" FRAME_RATE_INDEX=\"1\"/>\n";
    juce::MemoryBlock withMark ("\xef\xbb\xbf", 3);
    withMark.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    ASSERT_TRUE (settingsFile.replaceWithData (withMark.getData(), withMark.getSize()));

    auto store = makeStore();
    EXPECT_FALSE ((bool) store->getProperty (Keys::tooltipState, true));
    EXPECT_EQ ((int) store->getProperty (Keys::frameRateIndex, 2), 1);
    EXPECT_FALSE (settingsFile.getSiblingFile ("global.settings.bak").exists());
}

TEST_F (GlobalInfoTest, InstancesChangingDifferentKeysBothKeepTheirChanges)
{
    auto first = makeStore();
    auto second = makeStore();

    first->setProperty (Keys::tooltipState, false);
    second->setProperty (Keys::editorScaleFactor, 1.5);
    second->setProperty (Keys::enableOpenGl, false);
    first->setProperty (Keys::frameRateIndex, 1);

    const auto onDisk = juce::ValueTree::fromXml (settingsText());
    EXPECT_EQ (onDisk[Keys::tooltipState].toString(), "0");
    EXPECT_EQ (onDisk[Keys::editorScaleFactor].toString(), "1.5");
    EXPECT_EQ (onDisk[Keys::enableOpenGl].toString(), "0");
    EXPECT_EQ (onDisk[Keys::frameRateIndex].toString(), "1");

    // Each instance sees the other's changes only at its next load.
    EXPECT_TRUE ((bool) second->getProperty (Keys::tooltipState, false));
    second->load();
    EXPECT_FALSE ((bool) second->getProperty (Keys::tooltipState, true));
    EXPECT_EQ (second->getFrameRate(), 30.0);
}

#if ! JUCE_WINDOWS
// Whether this process has the file open, as the lock held across processes opens its file (in
// the system's temporary folder) while it waits for the lock.
bool processHasOpen (const juce::String& lockName)
{
    std::error_code error;

    for (const auto& entry : std::filesystem::directory_iterator ("/proc/self/fd", error))
    {
        const auto target = std::filesystem::read_symlink (entry.path(), error).string();

        for (const auto* lockFolder : { "/var/tmp", "/tmp" })
            if (! error && juce::String (target) == juce::File (lockFolder).getChildFile (lockName).getFullPathName())
                return true;
    }

    return false;
}

// A damaged file is read and moved aside under the locks that saves take. While another process
// holds them (it is saving), the load waits: that save cannot land between the reading and the move
// and be taken for the damage. A forked copy of this process holds the lock; the load, started
// while the lock is held, reads what the file holds once it lets go: the other process's save,
// which is no damage, or, when it saved nothing, the damaged file, which it then moves aside.
TEST_F (GlobalInfoTest, ADamagedFileIsMovedAsideOnlyUnderTheLocksThatSavesTake)
{
    const auto lockName = HVXGlobalInfo::getInterProcessLockName (settingsFile);
    const auto held = dataRoot().getChildFile ("lock held");
    const auto release = dataRoot().getChildFile ("release the lock");
    const auto backup = settingsFile.getSiblingFile ("global.settings.bak");
    // Every start-up value is in it, so the loading store has nothing to add.
    const juce::String othersSave = "<GLOBAL_INFO TOOLTIP_STATE=\"0\" FRAME_RATE_INDEX=\"1\" CRASH_LOG=\"0\" ENABLE_OPEN_GL=\"1\"/>";

    for (const bool otherSaves : { true, false })
    {
        SCOPED_TRACE (otherSaves ? "the other process saves" : "the other process saves nothing");

        for (const auto& file : { held, release, backup })
            file.deleteFile();

        writeSettings ("damaged");

        varnel::test::ChildProcess child ([&] {
            juce::InterProcessLock lock (lockName);

            if (! lock.enter (5000) || ! held.create())
                return 2;

            for (int i = 0; i < 2000 && ! release.exists(); ++i)
                juce::Thread::sleep (5);

            // Its save, written while it holds the lock, as every save is.
            return release.exists() && (! otherSaves || settingsFile.replaceWithText (othersSave)) ? 0 : 3;
        });

        for (int i = 0; i < 2000 && ! held.exists(); ++i)
            juce::Thread::sleep (5);

        ASSERT_TRUE (held.exists());
        ASSERT_FALSE (processHasOpen (lockName));

        // A new store loads on a thread of its own while the other process holds the lock.
        std::atomic<bool> loaded { false };
        std::atomic<bool> tooltips { true };
        std::thread loader ([&] {
            const HVXGlobalInfo store (&processor);
            tooltips = (bool) store.getProperty (Keys::tooltipState, true);
            loaded = true;
        });

        // Until the load either waits at the lock or has finished without it.
        for (int i = 0; i < 2000 && ! loaded && ! processHasOpen (lockName); ++i)
            juce::Thread::sleep (5);

        EXPECT_FALSE (loaded);
        EXPECT_FALSE (backup.exists());
        EXPECT_EQ (settingsText(), "damaged");

        ASSERT_TRUE (release.create());
        loader.join();
        const auto outcome = child.wait();
        EXPECT_TRUE (outcome.ended && outcome.exitCode == 0);

        if (otherSaves)
        {
            EXPECT_FALSE (backup.exists());
            EXPECT_EQ (settingsText(), othersSave);
            EXPECT_FALSE (tooltips);
        }
        else
        {
            EXPECT_EQ (backup.loadFileAsString(), "damaged");
        }
    }
}
#endif

#if ! JUCE_WINDOWS
// A second process is a forked copy of this one, which Windows cannot make.
TEST_F (GlobalInfoTest, ProcessesSavingAtTheSameTimeLoseNoChange)
{
    makeStore();
    constexpr int changesPerProcess = 40;

    const auto changeKeys = [this] (const char* prefix) {
        HVXGlobalInfo store (&processor);

        for (int i = 0; i < changesPerProcess; ++i)
            store.setProperty (juce::Identifier (prefix + juce::String (i)), i);
    };

    // Forked before this process starts saving, so that no lock is held in the copy.
    varnel::test::ChildProcess child ([&] { changeKeys ("CHILD_"); return 0; });
    changeKeys ("PARENT_");

    const auto outcome = child.wait();
    ASSERT_TRUE (outcome.ended && outcome.exitCode == 0);

    const auto onDisk = makeStore()->getValueTree();

    for (int i = 0; i < changesPerProcess; ++i)
    {
        EXPECT_TRUE (onDisk.hasProperty ("CHILD_" + juce::String (i))) << i;
        EXPECT_TRUE (onDisk.hasProperty ("PARENT_" + juce::String (i))) << i;
    }
}
#endif
