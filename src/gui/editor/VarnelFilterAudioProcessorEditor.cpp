/*
 * Hosts the main view at its fixed native size and fits it to the window with a scale transform,
 * so the view's layout is the same at every editor size.
 */
#include "gui/editor/VarnelFilterAudioProcessorEditor.h"

#include "gui/editor/HVXMainView.h"
#include "plugin/HVXEditorFactory.h"
#include "plugin/VarnelFilterAudioProcessor.h"

VarnelFilterAudioProcessorEditor::VarnelFilterAudioProcessorEditor (VarnelFilterAudioProcessor& processor)
    : HVXEditorBase (processor, &processor)
{
    mainView = std::make_unique<HVXMainView> (&processor);
    mainView->setBounds (0, 0, nativeWidth, nativeHeight);
    addAndMakeVisible (*mainView);

    setNativeSize (nativeWidth, nativeHeight);
    applyFirstSize();
}

VarnelFilterAudioProcessorEditor::~VarnelFilterAudioProcessorEditor()
{
    // The view leaves its parent here, while the editor is still a whole object.
    mainView.reset();
}

void VarnelFilterAudioProcessorEditor::resized()
{
    HVXEditorBase::resized();

    // A resize that arrives while no main view exists ends after the base's own work.
    if (mainView == nullptr)
        return;

    // The stored factor, not the table's entry: after a truncated first size they differ slightly.
    const auto scale = (float) getEditorScaleFactor();
    // The view's bounds stay native: at a factor of 2 it covers 1492 by 862.
    mainView->setTransform (juce::AffineTransform::scale (scale));
    mainView->setTopLeftPosition (0, 0);
}

juce::AudioProcessorEditor* hvx_create_editor (VarnelFilterAudioProcessor& processor)
{
    return new VarnelFilterAudioProcessorEditor (processor);
}
