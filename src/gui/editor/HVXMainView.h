#pragma once

#include "foundation/HVXGraphVocabulary.h"
#include "gui/editor/HVXMainViewBase.h"

#include <memory>

class HVXVarnelFilterView;

// The product's main view: the filter view, bound to the filter node with its preset bar and
// meters, behind the floating panels.
//
// Message thread only.
class HVXMainView : public HVXMainViewBase
{
public:
    static constexpr int filterNodeId = GraphNodeTypes::filterNodeId;

    explicit HVXMainView (HVXProcessorInterface* processor);
    ~HVXMainView() override;

    void resized() override;

    std::unique_ptr<HVXVarnelFilterView> effectPanel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXMainView)
};
