#include "support/TempDataRoot.h"

#include "foundation/HVXDataFolders.h"
#include "foundation/HVXGlobalInfo.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace varnel::test
{
namespace
{
// The roots alive, oldest first. The product's data root is process-wide: it is always the
// youngest live root's, so a root that goes while an older one lives (two test processors with
// roots of their own, destroyed in any order) hands the data folders back to that one instead of
// to the user's folders.
std::mutex liveRootsLock;
std::vector<const TempDataRoot*> liveRoots;

void pointDataFoldersAtYoungestRoot()
{
    hvx::setDataRootForTesting (liveRoots.empty() ? juce::File() : liveRoots.back()->getRoot());
}
} // namespace

TempDataRoot::TempDataRoot()
{
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);

    do
        root = temp.getChildFile ("varnel-test-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
    while (root.exists());

    if (! root.createDirectory())
        ADD_FAILURE() << "cannot create the temporary data root " << root.getFullPathName();

    const std::lock_guard<std::mutex> guard (liveRootsLock);
    liveRoots.push_back (this);
    pointDataFoldersAtYoungestRoot();
}

TempDataRoot::~TempDataRoot()
{
    {
        const std::lock_guard<std::mutex> guard (liveRootsLock);
        liveRoots.erase (std::remove (liveRoots.begin(), liveRoots.end(), this), liveRoots.end());
        pointDataFoldersAtYoungestRoot();
    }

    // The lock that settings saves under this root held across processes lives in the system's
    // temporary folder: remove it with the root.
    const auto settingsFile = root.getChildFile (JucePlugin_Manufacturer).getChildFile (JucePlugin_Name).getChildFile ("global.settings");
    const auto lockName = HVXGlobalInfo::getInterProcessLockName (settingsFile);

    for (const auto* lockFolder : { "/var/tmp", "/tmp" })
        juce::File (lockFolder).getChildFile (lockName).deleteFile();

    root.deleteRecursively (false);
}
} // namespace varnel::test
