#include "support/TempDataRoot.h"

#include "foundation/HVXDataFolders.h"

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
    root.deleteRecursively (false);
}
} // namespace varnel::test
