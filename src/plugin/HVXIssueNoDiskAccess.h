#pragma once

#include "foundation/HVXIssueBase.h"

namespace HVXIssues
{
// The product's support folder is missing and could not be created: presets, sub-presets,
// settings and logs cannot be kept. The processor raises it once, at construction, and goes on
// working without the folder. The issue is critical and stays queued for the processor's life: its
// only button opens the page the installers are downloaded from and keeps the issue.
class NoDiskAccess : public IssueBase
{
public:
    explicit NoDiskAccess (HVXProcessorInterface* processor);

    std::vector<ButtonDescription> getButtonDescriptions() override;
    juce::String getTitle() const override;
    juce::String getMessage() const override;
    juce::String getQuestion() const override;
    std::string getKey() const override;
    bool isCritical() const override;
};
} // namespace HVXIssues
