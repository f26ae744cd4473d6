#pragma once

#include "gui/controls/HVXModulationAssignmentDropdown.h"
#include "gui/controls/HVXModulationSlider.h"
#include "gui/foundation/HVXComponent.h"
#include "params/HVXModulationHighlightState.h"
#include "params/HVXModulationManager.h"
#include "params/HVXParameter.h"

#include <functional>
#include <memory>

// A transparent overlay over a control whose parameter takes modulation: ordinary clicks pass
// through to the control beneath, a click with ctrl held selects the parameter in the modulation
// matrix and asks for the matrix, and a dragged modulation source dropped on it connects to the
// parameter. It is idle while no parameter is attached (and in this product, which has no
// modulator).
//
// Message thread only.
class HVXModulationContainer : public HVXComponent,
                               public juce::DragAndDropTarget,
                               public HVXParameter::Listener,
                               public HVXModulationHighlightState::Listener
{
public:
    // What an owner may lay over the container: a modulation-depth slider and an assignment
    // drop-down for the highlighted modulator's connection.
    struct Overlay : juce::Component
    {
        Overlay (HVXProcessorInterface* processor, juce::Component* owner);

        HVXModulationSlider modulationSlider;
        HVXModulationAssignmentDropdown assignmentDropdown;
    };

    explicit HVXModulationContainer (HVXProcessorInterface* processor);
    ~HVXModulationContainer() override;

    // Attaches the parameter with this index (-1 detaches), listening to it and to the highlight.
    void setParameter (int parameterIndex);
    HVXParameter* getParameter() const noexcept { return parameter; }

    void setOverlay (std::unique_ptr<Overlay> newOverlay);

    void mouseDown (const juce::MouseEvent& event) override;
    bool hitTest (int x, int y) override;
    void resized() override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    void valueChanged (const juce::String& parameterId) override;
    void modulatorConnectionChanged (const juce::String& parameterId, int modulatorIndex) override;
    void modulationHighlightChanged() override;

    std::function<void (bool)> dragHoverCallback;
    HVXModulationManager* const modulationManager;
    bool openMatrixOnDrop = false;

private:
    void selectInMatrix();
    void updateOverlay();
    int parameterIndex() const;

    HVXParameter* parameter = nullptr;
    std::unique_ptr<Overlay> overlay;

    JUCE_DECLARE_NON_COPYABLE (HVXModulationContainer)
};
