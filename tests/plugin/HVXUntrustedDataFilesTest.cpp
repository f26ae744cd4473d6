/*
 * Checks that start-up, preset loading and the data file reader get past files that could hold
 * them up: FIFOs, links to /dev/zero, a folder and a file over its size cap. The first test fills
 * a temporary data root with such entries, starts a whole processor on it and then looks at tags,
 * issues, log and files. The second calls HVXDataFileReader::read directly on a table of paths.
 * Both start a FifoWatchdog before the first read, so that a blocked open ends as a failed
 * expectation.
 */
#include "foundation/HVXActionableIssueManagerInterface.h"
#include "foundation/HVXDataFileReader.h"
#include "foundation/HVXDataFolders.h"
#include "foundation/HVXGlobalInfoInterface.h"
#include "foundation/HVXLogFile.h"
#include "foundation/HVXSharedVocabulary.h"
#include "plugin/HVXPresetActions.h"
#include "plugin/HVXPresetManagerInterface.h"
#include "plugin/HVXSubPresetActions.h"
#include "support/JuceTestEnvironment.h"
#include "support/TempDataRoot.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace
{
using varnel::test::TempDataRoot;
using varnel::test::TestProcessor;

// The ASSERT macros leave with a bare return, so this helper has to return void; a failure ends
// the helper alone and the calling test goes on.
void makeFifo (const juce::File& file)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0644), 0) << file.getFullPathName();
}

// /dev/zero has no end of file: a reader that reads to the end would not stop, and the watchdog,
// which frees waits on FIFOs, could not help it.
void linkToDevZero (const juce::File& file)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    ASSERT_EQ (::symlink ("/dev/zero", file.getFullPathName().toRawUTF8()), 0) << file.getFullPathName();
}

bool isFifo (const juce::File& file)
{
    // The word struct is needed because the function stat has the same name.
    struct stat info
    {
    };
    // lstat looks at the entry itself, so a link to a FIFO does not count as one, and as nothing
    // is opened the check cannot block.
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode);
}

// Frees a thread that waits in opening a FIFO for reading, should one still wait after the time
// limit: it opens and closes each FIFO for writing, so that the reader sees an empty file. Whether it
// had to is the test's verdict, so that a fault fails the test instead of holding the run.
class FifoWatchdog
{
public:
    FifoWatchdog (juce::Array<juce::File> fifosToWatch, int limitMs)
        : fifos (std::move (fifosToWatch)),
          thread ([this, limitMs] {
              // True means the destructor signalled within the limit: the FIFOs are then left
              // untouched.
              if (done.wait ((double) limitMs))
                  return;

              for (const auto& fifo : fifos)
              {
                  // On a FIFO, a non-blocking open for writing fails at once when nobody has it
                  // open for reading, so success shows that a reader was there.
                  const auto fd = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);

                  if (fd >= 0)
                  {
                      // Set before the close, as the close is what gives the reader its end of
                      // file: a test thread freed this way finds the flag already true.
                      hadToFree = true;
                      ::close (fd);
                  }
              }
          })
    {
    }

    ~FifoWatchdog()
    {
        // The signal has to come before the join, or the join would sit out the rest of the limit.
        done.signal();
        thread.join();
    }

    std::atomic<bool> hadToFree { false };

private:
    // The thread starts in the initialiser list and uses the members above it, so it has to stay
    // declared last.
    juce::Array<juce::File> fifos;
    juce::WaitableEvent done;
    std::thread thread;
};

// Counted from the watchdog's construction and shared by everything in its scope, not restarted
// for each file.
constexpr int watchdogLimitMs = 60000;

// A good preset's text: the state of a processor of its own, tagged Warm.
juce::String goodPresetText()
{
    TestProcessor donor;
    juce::ValueTree preset ("VarnelFilter");
    juce::ValueTree meta ("Meta");
    // The first test finds this UUID again as the loaded preset's uid, and the tag in upper case,
    // as WARM, in the tag index.
    meta.setProperty ("UUID", "good-1", nullptr);
    meta.setProperty ("VERSION", "1.4.0", nullptr);
    meta.setProperty ("TAGS", "Warm", nullptr);
    preset.appendChild (meta, nullptr);
    preset.appendChild (donor.getPresetManager()->getPresetActions()->writeAppState(), nullptr);
    return preset.toXmlString();
}

juce::String logText()
{
    return HVXLogFile::getLogFile().loadFileAsString();
}

// The search moves on by one character after each match, so overlapping matches count: "aa" is
// found twice in "aaa".
int countOf (const juce::String& text, const juce::String& part)
{
    int count = 0;

    for (auto index = text.indexOf (part); index >= 0; index = text.indexOf (index + 1, part))
        ++count;

    return count;
}
} // namespace

TEST (UntrustedDataFiles, AFifoAndADeviceLinkAmongThePresetsAndAsTheSettingsHoldNothingUp)
{
    // Built ahead of the loop, so the donor processor has come and gone before the FIFOs and links
    // exist.
    const auto presetText = goodPresetText();

    for (const auto settingsIsFifo : { true, false })
    {
        SCOPED_TRACE (settingsIsFifo ? "settings file is a FIFO" : "settings file links to /dev/zero");
        HVXDataFileReader::forgetLoggedPathsForTesting();

        // The folder getters below take no root, so the temporary one has to be in place before
        // they are asked.
        const TempDataRoot root;
        const auto pack = hvx::getPresetsFolder().getChildFile ("Pack");
        const auto good = pack.getChildFile ("Good.xml");
        const auto pipe = pack.getChildFile ("Pipe.xml");
        const auto zero = pack.getChildFile ("Zero.xml");
        const auto settings = hvx::getProductDataFolder().getChildFile ("global.settings");
        const auto subPipe = hvx::getUserSubPresetFolder (JucePlugin_Name).getChildFile ("Sub Pipe.xml");

        ASSERT_TRUE (pack.createDirectory().wasOk());
        ASSERT_TRUE (good.replaceWithText (presetText));
        makeFifo (pipe);
        linkToDevZero (zero);
        makeFifo (subPipe);

        if (settingsIsFifo)
            makeFifo (settings);
        else
            linkToDevZero (settings);

        FifoWatchdog watchdog ({ pipe, subPipe, settings }, watchdogLimitMs);

        {
            // The inner scope ends the processor before the files are checked, so whatever it does
            // to them on shutting down is covered too.
            TestProcessor processor (root);
            // Taken after construction, so an issue already raised by the unreadable settings is
            // not among the three expected below: pipe, zero and subPipe.
            const auto issuesBefore = processor.getActionableIssueManager()->getNumIssues();

            // Construction completed without anyone writing to the FIFOs.
            EXPECT_FALSE (watchdog.hadToFree.load());

            auto* tagIndex = processor.getPresetManager()->getPresetTagIndex();
            ASSERT_TRUE (tagIndex->waitUntilReady (60000));
            const auto tags = tagIndex->getSnapshot();
            EXPECT_EQ (tags.at (good), juce::StringArray { "WARM" });
            // at() throws for a missing key, so a refused file must still be listed, with no tags.
            EXPECT_TRUE (tags.at (pipe).isEmpty());
            EXPECT_TRUE (tags.at (zero).isEmpty());

            // The good preset loads; the FIFO and the device link are refused with the unreadable
            // file's issue.
            auto& actions = *processor.getPresetManager()->getPresetActions();
            actions.loadDiskBasedPresetFile (good, "Pack");
            EXPECT_EQ (processor.getPresetManager()->getLoadedPresetInfo()->uid, "good-1");

            // The good preset is loaded first so that the uid check below can show that a refusal
            // leaves the loaded preset in place.
            actions.loadDiskBasedPresetFile (pipe, "Pack");
            actions.loadDiskBasedPresetFile (zero, "Pack");
            processor.getPresetManager()->getSubPresetActions()->loadSubPreset (subPipe, {}, JucePlugin_Name, true);
            // Lets messages already posted be delivered before the issues are counted.
            varnel::test::pumpMessages (20);
            EXPECT_FALSE (watchdog.hadToFree.load());
            EXPECT_EQ (processor.getActionableIssueManager()->getNumIssues(), issuesBefore + 3);
            EXPECT_EQ (processor.getPresetManager()->getLoadedPresetInfo()->uid, "good-1");

            // Settings on their start-up values, in memory only.
            EXPECT_TRUE ((bool) processor.getGlobalInfo()->getProperty (GlobalSettingsKeys::tooltipState, false));
        }

        // Nothing the user had was changed.
        EXPECT_EQ (isFifo (settings), settingsIsFifo);
        EXPECT_EQ (settings.isSymbolicLink(), ! settingsIsFifo);
        EXPECT_TRUE (isFifo (pipe));
        EXPECT_TRUE (zero.isSymbolicLink());

        // Each skipped file is logged once, however often it was met.
        const auto log = logText();
        // The tag index and the load above both met this file, yet one line is expected.
        EXPECT_EQ (countOf (log, "Skipped preset: not a regular file. path=" + pipe.getFullPathName()), 1);
        EXPECT_EQ (countOf (log, "Skipped preset: not a regular file. path=" + zero.getFullPathName()), 1);
        EXPECT_TRUE (log.contains ("Could not read global.settings file; this session runs on default settings"));
    }
}

TEST (UntrustedDataFiles, TheReaderTakesOnlyRegularFilesWithinTheCapOfTheirKind)
{
    const TempDataRoot root;
    const auto folder = root.getRoot();
    HVXDataFileReader::forgetLoggedPathsForTesting();

    const auto regular = folder.getChildFile ("regular.xml");
    ASSERT_TRUE (regular.replaceWithText ("<a/>"));
    const auto link = folder.getChildFile ("link.xml");
    ASSERT_EQ (::symlink (regular.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    const auto large = folder.getChildFile ("large.settings");
    // One byte past the cap, as each x is a single byte; cap.settings below has exactly the cap
    // and must still be read.
    ASSERT_TRUE (large.replaceWithText (juce::String::repeatedString ("x", (int) HVXDataFileReader::maxSettingsBytes + 1)));
    const auto atCap = folder.getChildFile ("cap.settings");
    ASSERT_TRUE (atCap.replaceWithText (juce::String::repeatedString ("x", (int) HVXDataFileReader::maxSettingsBytes)));
    const auto fifo = folder.getChildFile ("fifo.xml");
    makeFifo (fifo);
    const auto zero = folder.getChildFile ("zero.xml");
    linkToDevZero (zero);

    using Kind = HVXDataFileReader::Kind;

    const struct
    {
        juce::File file;
        Kind kind;
        // Two flags, because a missing file is neither: it gives no bytes, but it is not reported
        // as skipped and carries no refusal text.
        bool read, skipped;
    } cases[] = {
        { regular, Kind::preset, true, false },
        { link, Kind::preset, true, false }, // a link to a regular file is that file
        { atCap, Kind::settings, true, false },
        { large, Kind::settings, false, true },
        { large, Kind::preset, true, false }, // the cap is the kind's
        { fifo, Kind::subPreset, false, true },
        { zero, Kind::sample, false, true },
        { folder, Kind::preset, false, true },
        { folder.getChildFile ("missing.xml"), Kind::preset, false, false },
    };

    FifoWatchdog watchdog ({ fifo }, watchdogLimitMs);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        const auto content = HVXDataFileReader::read (c.file, c.kind);
        EXPECT_EQ (content.bytes.has_value(), c.read);
        EXPECT_EQ (content.skipped, c.skipped);
        EXPECT_EQ (content.refusal.isNotEmpty(), c.skipped);
    }

    EXPECT_EQ (HVXDataFileReader::readText (link, Kind::preset), juce::String ("<a/>"));
    EXPECT_FALSE (watchdog.hadToFree.load());
}
