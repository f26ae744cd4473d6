/*
 * Builds the filter view and stacks it behind the floating panels that the base constructor has
 * already created.
 */
#include "gui/editor/HVXMainView.h"

#include "gui/editor/HVXEffectPanelPresetBar.h"
#include "gui/editor/HVXVarnelFilterView.h"

HVXMainView::HVXMainView (HVXProcessorInterface* processor)
    : HVXMainViewBase (processor)
{
    effectPanel = std::make_unique<HVXVarnelFilterView> (processor);
    // The node id comes first, because the preset bar and both meters are given it below.
    effectPanel->nodeId = filterNodeId;
    effectPanel->setPresetBar (std::make_unique<HVXEffectPanelPresetBar> (processor, effectPanel->getPanelName(),
                                                                          effectPanel->nodeId));
    effectPanel->inputMeter->setSource (effectPanel->nodeId, false);
    effectPanel->outputMeter->setSource (effectPanel->nodeId, true);
    effectPanel->bindControls();

    // Index 0 is the back of JUCE's child order.
    addAndMakeVisible (*effectPanel, 0);
    bringFloatingPanelsToFront();
}

HVXMainView::~HVXMainView()
{
    effectPanel.reset();
}

void HVXMainView::resized()
{
    HVXMainViewBase::resized();
    effectPanel->setBounds (getLocalBounds());
}
