#pragma once

#include "gui/foundation/HVXComponent.h"

#include <memory>
#include <vector>

class HVXActionableIssueView;

// The content of an editor, at the native size: whatever panel the product puts at the back, and
// in front of it the floating panels that cover the whole view (here the actionable-issue view).
// It draws nothing itself; the editor scales it as a whole.
//
// Message thread only.
class HVXMainViewBase : public HVXComponent
{
public:
    explicit HVXMainViewBase (HVXProcessorInterface* processor);
    ~HVXMainViewBase() override;

    // Puts every floating panel, in list order, on top of the other children, keeping whether it
    // was visible.
    void bringFloatingPanelsToFront();

    void resized() override;

    std::unique_ptr<HVXActionableIssueView> issueView;
    std::vector<juce::Component*> floatingPanels;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXMainViewBase)
};
