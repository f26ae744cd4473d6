#pragma once

#include "foundation/HVXIssueBase.h"

#include <memory>

// The issues of preset loading, each worded once. Loading the same file twice gives issues with the
// same key, so the issue queue keeps one of them.
namespace hvx
{
// A preset written by a newer major version of the program: "Update required", naming the major
// version the preset needs ("v2" for "2.1.0").
std::shared_ptr<HVXIssues::IssueBase> makeUpdateRequiredIssue (HVXProcessorInterface* processor,
                                                               const juce::String& presetVersion);

// A preset file that does not exist, or an empty path: "Unable to locate preset file".
std::shared_ptr<HVXIssues::IssueBase> makePresetFileMissingIssue (HVXProcessorInterface* processor,
                                                                  const juce::File& file);

// A preset or sub-preset file that is not a preset of this program: "Error loading preset", with the
// offer to reveal the file in the system's file browser.
std::shared_ptr<HVXIssues::IssueBase> makePresetFileUnreadableIssue (HVXProcessorInterface* processor,
                                                                     const juce::File& file);
} // namespace hvx
