#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace varnel::test
{
// A fresh folder under the system's temporary folder, deleted with everything in it when the
// object goes away. Every file a test makes belongs in here, never in the user's folders: while
// the object lives, the product's data folders (the maker's folder and everything below it) are
// built under this folder instead of the machine's common data folder. When several live at once,
// the youngest one holds the data folders, and when it goes they return to the youngest one left.
class TempDataRoot
{
public:
    TempDataRoot();
    ~TempDataRoot();

    const juce::File& getRoot() const noexcept { return root; }

private:
    juce::File root;
    JUCE_DECLARE_NON_COPYABLE (TempDataRoot)
};

// Fixture form of TempDataRoot for tests that work with files.
class TempDataRootTest : public ::testing::Test
{
protected:
    const juce::File& dataRoot() const noexcept { return temp.getRoot(); }

private:
    TempDataRoot temp;
};
} // namespace varnel::test
