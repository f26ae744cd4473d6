#include "support/TempDataRoot.h"

#include "foundation/HVXDataFolders.h"
#include "foundation/HVXGlobalInfo.h"

namespace varnel::test
{
TempDataRoot::TempDataRoot()
{
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);

    do
        root = temp.getChildFile ("varnel-test-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
    while (root.exists());

    if (! root.createDirectory())
        ADD_FAILURE() << "cannot create the temporary data root " << root.getFullPathName();

    hvx::setDataRootForTesting (root);
}

TempDataRoot::~TempDataRoot()
{
    hvx::setDataRootForTesting ({});

    // The lock that settings saves under this root held across processes lives in the system's
    // temporary folder: remove it with the root.
    const auto settingsFile = root.getChildFile (JucePlugin_Manufacturer).getChildFile (JucePlugin_Name).getChildFile ("global.settings");
    const auto lockName = HVXGlobalInfo::getInterProcessLockName (settingsFile);

    for (const auto* lockFolder : { "/var/tmp", "/tmp" })
        juce::File (lockFolder).getChildFile (lockName).deleteFile();

    root.deleteRecursively (false);
}
} // namespace varnel::test
