/*
 * Checks that only https addresses with an acceptable host count as openable, and that an accepted
 * address reaches the desktop's opener as one argument. The table goes straight to
 * isOpenableWebLink, while openWebLink is run against a fake opener on Linux and BSD.
 */
#include "foundation/platform/HVXPlatformWebBrowser.h"
#include "support/FakeDesktopOpener.h"
#include "support/TempDataRoot.h"

#include <gtest/gtest.h>

namespace
{
using hvx::platform::isOpenableWebLink;
using hvx::platform::openWebLink;

TEST (PlatformWebBrowser, OpensOnlyHttpsAddressesWithAHost)
{
    struct Case
    {
        const char* address;
        bool openable;
    };

    // The https scheme alone is not enough: rows are also refused for a missing host, a host that
    // starts with a dash, or a quote or backtick later on.
    const Case cases[] = {
        { "https://halvane.example/account/products", true },
        { "https://halvane.example:8443/changelog?version=1.4.0", true },
        { "https://127.0.0.1/health", true },
        { "http://halvane.example/account/products", false },
        // Anything that a shell or the system's opener would run or read as a file.
        { "file:///C:/Windows/System32/calc.exe", false },
        { "C:\\Windows\\System32\\calc.exe", false },
        { "/usr/bin/xterm", false },
        { "javascript:alert(1)", false },
        { "ms-settings:privacy", false },
        { "https://", false },
        { "https://-option.example/", false },
        { "https://halvane.example/\" & calc", false },
        { "https://halvane.example/`id`", false },
        { "", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isOpenableWebLink (juce::URL (c.address)), c.openable) << c.address;
}

#if JUCE_LINUX || JUCE_BSD
class PlatformWebBrowserTest : public varnel::test::TempDataRootTest
{
};

TEST_F (PlatformWebBrowserTest, AddressReachesTheOpenerAsOneArgumentAndOthersNever)
{
    varnel::test::FakeDesktopOpener opener (dataRoot());

    // Tried first, so the arguments compared below must come from the page alone.
    EXPECT_FALSE (openWebLink (juce::URL ("file:///etc/passwd")));

    const juce::URL page ("https://halvane.example/account/products?from=plugin&x=$(id)");
    ASSERT_TRUE (openWebLink (page));
    // Passing true keeps the query in the text, so the comparison covers its ampersand and the x
    // parameter too.
    EXPECT_EQ (opener.waitForArguments(), juce::StringArray ("1", page.toString (true)));
}
#endif
} // namespace
