#pragma once

#include <juce_core/juce_core.h>

namespace hvx
{
// Whether version a is lower than version b, both three dot-separated decimal numbers ("1.4.0").
// Parts compare numerically (1.9.0 is lower than 1.10.0); an empty part reads 0, leading zeros are
// ignored and a part beyond the 32-bit range reads 2147483647. With majorOnly only the first part
// counts. A version with any character other than digits and dots, or with other than exactly
// three parts, makes the answer false, which every caller reads as "not newer". Any thread.
bool compareVersions (const juce::String& a, const juce::String& b, bool majorOnly);
} // namespace hvx
