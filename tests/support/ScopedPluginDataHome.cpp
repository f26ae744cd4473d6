#include "support/ScopedPluginDataHome.h"

#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace varnel::test
{
ScopedPluginDataHome::ScopedPluginDataHome()
{
#if JUCE_WINDOWS
    folder = juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory);
    const auto makerFolder = folder.getChildFile ("Halvane");

    if (makerFolder.exists())
    {
        setAside = folder.getNonexistentChildFile ("Halvane-set-aside-by-tests", {}, false);
        EXPECT_TRUE (makerFolder.moveFileTo (setAside));
    }
#else
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);

    do
        folder = temp.getChildFile ("varnel-e2e-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
    while (folder.exists());

    EXPECT_TRUE (folder.createDirectory());

    if (const auto* previous = std::getenv ("XDG_DATA_HOME"))
        previousValue = juce::String::fromUTF8 (previous);

    setenv ("XDG_DATA_HOME", folder.getFullPathName().toRawUTF8(), 1);
#endif

    const auto nowhere = "http://127.0.0.1:" + juce::String (LocalHttpServer::findClosedPort());
    juce::XmlElement settings ("GLOBAL_INFO");
    settings.setAttribute ("SERVICE_ADDRESS_PRODUCTION", nowhere);
    settings.setAttribute ("SERVICE_ADDRESS_STAGING", nowhere);
#if JUCE_WINDOWS
    // Wine on a virtual screen shows OpenGL drawing in a child window as black: the screenshots
    // look at the software renderer's face there.
    settings.setAttribute ("ENABLE_OPEN_GL", false);
#endif

    const auto settingsFile = folder.getChildFile ("Halvane").getChildFile ("Varnel Filter").getChildFile ("global.settings");
    EXPECT_TRUE (settingsFile.getParentDirectory().createDirectory());
    EXPECT_TRUE (settings.writeTo (settingsFile));
}

ScopedPluginDataHome::~ScopedPluginDataHome()
{
#if JUCE_WINDOWS
    folder.getChildFile ("Halvane").deleteRecursively();

    if (setAside.exists())
        setAside.moveFileTo (folder.getChildFile ("Halvane"));
#else
    if (previousValue.has_value())
        setenv ("XDG_DATA_HOME", previousValue->toRawUTF8(), 1);
    else
        unsetenv ("XDG_DATA_HOME");

    folder.deleteRecursively();
#endif
}
} // namespace varnel::test
