#include "foundation/platform/HVXPlatformWebBrowser.h"

#include <gtest/gtest.h>

namespace
{
using hvx::platform::webBrowserArguments;

TEST (PlatformWebBrowser, OpensOnlyHttpsAddressesAsOneArgument)
{
    const juce::String page { "https://www.halvane.com/support?a=\"$(touch x)\"&b=`id`" };
    EXPECT_EQ (webBrowserArguments (juce::URL (page)), juce::StringArray ("xdg-open", juce::URL (page).toString (true)));

    for (const auto* refused : { "http://www.halvane.com/support", "file:///etc/passwd", "-x https://www.halvane.com",
                                 "javascript:alert(1)", "", "https://" })
    {
        EXPECT_TRUE (webBrowserArguments (juce::URL (refused)).isEmpty()) << refused;
        EXPECT_FALSE (hvx::platform::openInWebBrowser (juce::URL (refused))) << refused;
    }
}
} // namespace
