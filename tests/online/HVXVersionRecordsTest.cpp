/*
 * Pins down how version texts are compared, which of them may become folder names for installers,
 * and how the three version records behave in the global settings. The first two tests feed tables
 * of texts to free functions and need no processor. The last one runs against a TestProcessor,
 * whose settings object is shared by the getters, the setters and the final look at the settings
 * file. Its steps build on each other, so their order matters.
 */
#include "foundation/HVXGlobalInfo.h"
#include "online/HVXInstallerFile.h"
#include "online/HVXVersionRecords.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

namespace
{
using varnel::test::TestProcessor;

TEST (VersionRecords, CompareVersions)
{
    const struct
    {
        const char *a, *b;
        // With majorOnly set, just the first part counts, so 1.4.0 against 1.9.9 gives false and
        // against 2.0.0 gives true. The expected result is true when a is strictly older than b;
        // equal versions give false. A text that does not have three dot-separated parts of digits
        // also gives false, while an empty part reads as 0: "..1" counts as 0.0.1.
        bool majorOnly, lower;
    } cases[] = {
        { "1.4.0", "1.4.1", false, true },
        { "1.4.1", "1.4.0", false, false },
        { "1.4.0", "1.4.0", false, false },
        { "1.9.0", "1.10.0", false, true },
        { "1.4.0", "1.9.9", true, false },
        { "1.4.0", "2.0.0", true, true },
        { "2.0.0", "1.9.9", true, false },
        { "1.4", "1.5.0", false, false },
        { "1.4.0", "1.5.0.1", false, false },
        { "1.4.0", "1.5.0-beta", false, false },
        { "1.4.0", "v1.5.0", false, false },
        { "", "1.5.0", false, false },
        { "0.0.0", "..1", false, true },
        { "1.2.", "1.2.1", false, true },
        { "1.4.0", "01.04.01", false, true },
        // Parts beyond the 32-bit range saturate instead of wrapping round.
        { "1.4.0", "99999999999.0.0", false, true },
        { "2.0.0", "4294967297.0.0", false, true },
        { "4294967297.0.0", "2.0.0", false, false },
        { "2147483647.0.0", "2147483648.0.0", false, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (hvx::compareVersions (c.a, c.b, c.majorOnly), c.lower) << c.a << " vs " << c.b;

    EXPECT_EQ (hvx::parseVersionPart (""), 0);
    EXPECT_EQ (hvx::parseVersionPart ("0007"), 7);
    EXPECT_EQ (hvx::parseVersionPart ("2147483647"), 2147483647);
    // One above the largest int gives the same number as the largest int, which is why
    // 2147483647.0.0 does not rank below 2147483648.0.0 in the table.
    EXPECT_EQ (hvx::parseVersionPart ("2147483648"), 2147483647);
}

TEST (VersionRecords, OnlyPlainVersionsNameFolders)
{
    const struct
    {
        const char* version;
        // The rule for folder names is stricter than the one for comparing: exactly three parts,
        // none of them empty, digits only. "..1" can be compared but may not name a folder.
        bool safe;
    } cases[] = {
        { "1.5.0", true },
        { "10.20.300", true },
        { "01.2.3", true },
        { "2..", false },
        { "..1", false },
        { "1.5", false },
        { "1.5.0.0", false },
        { "", false },
        { "1.5.0/..", false },
        { "../../1.5.0", false },
        { "1.5.0\\x", false },
        { " 1.5.0", false },
        { "1.5.x", false },
    };

    varnel::test::TempDataRoot root;

    for (const auto& c : cases)
    {
        EXPECT_EQ (hvx::isPathSafeVersion (c.version), c.safe) << c.version;
        // A refused version yields a default juce::File, so callers can test for that instead of
        // checking the text themselves.
        EXPECT_EQ (hvx::getInstallerFile (c.version) != juce::File(), c.safe) << c.version;
    }

    EXPECT_EQ (hvx::getInstallerFile ("1.5.0").getFileName(), "Varnel Filter v1.5.0.exe");
    EXPECT_EQ (hvx::getInstallerFile ("1.5.0").getParentDirectory().getFileName(), "1.5.0");
    EXPECT_EQ (hvx::getInstallerFile ("1.5.0").getParentDirectory().getParentDirectory().getFileName(), "Updates");
    // Asking for the path creates nothing on disk.
    EXPECT_FALSE (hvx::getVersionFolder ("1.5.0").exists());
}

TEST (VersionRecords, TheThreeKeysReadZeroUntilWrittenAndStoreAnyText)
{
    TestProcessor processor;
    auto& settings = processor.getGlobalInfoObject();

    EXPECT_EQ (hvx::getLastKnownVersion (&processor), "0.0.0");
    EXPECT_EQ (hvx::getLastForcedVersion (&processor), "0.0.0");
    EXPECT_EQ (hvx::getLastIgnoredVersion (&processor), "0.0.0");
    // The zeros come from the getters' fallback; reading must not write the property.
    EXPECT_FALSE (settings.getValueTree().hasProperty (GlobalSettingsKeys::lastKnownVersion));

    // Ignoring with nothing known stores "0.0.0".
    hvx::ignoreLastKnownVersion (&processor);
    EXPECT_EQ (settings.getProperty (GlobalSettingsKeys::lastIgnoredVersion, {}).toString(), "0.0.0");

    hvx::setGlobalString (&processor, GlobalSettingsKeys::lastKnownVersion, "not a version");
    EXPECT_EQ (hvx::getLastKnownVersion (&processor), "not a version");

    hvx::setGlobalString (&processor, GlobalSettingsKeys::lastKnownVersion, "1.5.0");
    hvx::ignoreLastKnownVersion (&processor);
    EXPECT_EQ (hvx::getLastIgnoredVersion (&processor), "1.5.0");

    // Resetting touches the ignored version alone: the known version is still 1.5.0 when the file
    // is checked below.
    hvx::resetLastIgnoredVersion (&processor);
    EXPECT_EQ (hvx::getLastIgnoredVersion (&processor), "0.0.0");

    // Written through the store, so the file holds them.
    EXPECT_TRUE (settings.getSettingsFile().loadFileAsString().contains ("LAST_KNOWN_VERSION=\"1.5.0\""));
}
} // namespace
