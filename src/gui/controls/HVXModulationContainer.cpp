/*
 * Links one modulatable parameter to the highlighted modulator and to dragged modulation sources.
 * setParameter moves the listeners to the new parameter, and from then on changes of connection
 * and of highlight both end in updateOverlay, which alone decides whether the overlay shows and
 * what its slider is bound to. Drops and ctrl clicks go the other way, into the modulation manager
 * and its matrix state. The parameter is not owned, so it must stay alive until it is detached or
 * the container is gone.
 */
#include "gui/controls/HVXModulationContainer.h"

#include "foundation/HVXMessageManagerInterface.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSharedVocabulary.h"
#include "params/HVXModulationManager.h"
#include "params/HVXModulationRouting.h"
#include "params/HVXParameterManagerInterface.h"

namespace
{
constexpr int modulationSourceChannel = 0;

bool isModulationSource (const juce::var& description)
{
    // A source is dragged as an array of this text and the modulator's index. The size is checked
    // first, so that callers may read element 1 after a true answer.
    return description.isArray() && description.size() >= 2 && description[0].toString() == "modulation source";
}

HVXModulationManager* findModulationManager (HVXProcessorInterface* processor)
{
    return processor != nullptr ? processor->getModulationManager() : nullptr;
}
} // namespace

HVXModulationContainer::Overlay::Overlay (HVXProcessorInterface* processor, juce::Component* owner)
    : modulationSlider (processor, owner),
      assignmentDropdown (processor)
{
    addChildComponent (modulationSlider);
    addChildComponent (assignmentDropdown);
}

HVXModulationContainer::HVXModulationContainer (HVXProcessorInterface* processorToUse)
    : HVXComponent (processorToUse),
      HVXModulationHighlightState::Listener (processorToUse),
      modulationManager (findModulationManager (processorToUse))
{
    // A new container follows nothing until a parameter is attached.
    if (modulationManager != nullptr)
        modulationManager->getHighlightState().removeListener (this);

    // The container's own area lets clicks through while its children can still take them. hitTest
    // makes the exceptions.
    setInterceptsMouseClicks (false, true);
}

HVXModulationContainer::~HVXModulationContainer()
{
    // The parameter would otherwise keep a pointer to a deleted listener.
    if (parameter != nullptr)
        parameter->removeListener (this);

    overlay.reset();
    dragHoverCallback = nullptr;
}

int HVXModulationContainer::parameterIndex() const
{
    return parameter != nullptr ? parameter->getDefinition().parameterIndex : -1;
}

void HVXModulationContainer::setParameter (int index)
{
    // Detaches before looking up the new parameter, so attaching the same one twice does not
    // register twice, and a failed lookup leaves the container idle.
    if (parameter != nullptr)
        parameter->removeListener (this);

    parameter = nullptr;

    if (modulationManager != nullptr)
        modulationManager->getHighlightState().removeListener (this);

    auto* parameters = HVXComponent::processorInterface != nullptr ? HVXComponent::processorInterface->getParameterManager() : nullptr;
    auto* found = index >= 0 && parameters != nullptr ? parameters->getParameter (index) : nullptr;

    // A parameter that takes no modulation is treated like none: parameterIndex then gives -1 and
    // drops are refused.
    if (found != nullptr && found->getDefinition().modulatable)
    {
        parameter = found;
        parameter->addListener (this);

        if (modulationManager != nullptr)
            modulationManager->getHighlightState().addListener (this);
    }

    updateOverlay();
}

void HVXModulationContainer::setOverlay (std::unique_ptr<Overlay> newOverlay)
{
    // Destroys the previous overlay, and a null pointer just removes it. The new one is added
    // hidden, since updateOverlay decides whether it shows.
    overlay = std::move (newOverlay);

    if (overlay != nullptr)
    {
        addChildComponent (*overlay);
        overlay->setBounds (getLocalBounds());
    }

    updateOverlay();
}

//==============================================================================
bool HVXModulationContainer::hitTest (int x, int y)
{
    // A hit test gets no event, so the live keyboard state is read.
    if (juce::ModifierKeys::getCurrentModifiers().isCtrlDown())
        return true;

    // The drop target is searched for under the mouse, so during a drag the container must be hit
    // or the source would fall through to the control beneath.
    if (auto* dragContainer = juce::DragAndDropContainer::findParentDragContainerFor (this))
        if (dragContainer->isDragAndDropActive())
            return true;

    return juce::Component::hitTest (x, y);
}

void HVXModulationContainer::mouseDown (const juce::MouseEvent&)
{
    selectInMatrix();
}

void HVXModulationContainer::selectInMatrix()
{
    if (parameter == nullptr || modulationManager == nullptr)
        return;

    const auto area = getEditorRelativeArea (*this);
    // The selection is made before the message goes out, so whoever answers it already finds the
    // parameter selected.
    modulationManager->getMatrixState().setSelectedParameter (parameterIndex(), area, area);

    if (auto* bus = HVXComponent::processorInterface != nullptr ? HVXComponent::processorInterface->getMessageManager() : nullptr)
        bus->postMessage (MessageNames::openModMatrix);
}

void HVXModulationContainer::resized()
{
    if (overlay != nullptr)
        overlay->setBounds (getLocalBounds());
}

//==============================================================================
bool HVXModulationContainer::isInterestedInDragSource (const SourceDetails& details)
{
    // The order of the tests matters: element 1 is read only once the description has proved to be
    // a source.
    return parameter != nullptr && modulationManager != nullptr && isModulationSource (details.description)
           && modulationManager->canConnect (parameterIndex(), (int) details.description[1]);
}

void HVXModulationContainer::itemDragEnter (const SourceDetails&)
{
    if (dragHoverCallback != nullptr)
        dragHoverCallback (true);
}

void HVXModulationContainer::itemDragExit (const SourceDetails&)
{
    if (dragHoverCallback != nullptr)
        dragHoverCallback (false);
}

void HVXModulationContainer::itemDropped (const SourceDetails& details)
{
    if (parameter == nullptr || modulationManager == nullptr || ! isModulationSource (details.description))
        return;

    const auto modulator = (int) details.description[1];
    // The connection comes first, because the quick view and the polarity below refer to it.
    modulationManager->addConnection (parameterIndex(), modulator);
    modulationManager->getQuickView().showModulatorQuickView (parameterIndex(), modulator);

    const auto mods = juce::ModifierKeys::getCurrentModifiers();

    // Shift and alt held at the drop make the new connection bipolar. The slider uses the same
    // keys to switch polarity.
    if (mods.isShiftDown() && mods.isAltDown() && ! mods.isRightButtonDown())
        modulationManager->setModulationBiPolar (parameterIndex(), modulator, true);

    if (openMatrixOnDrop)
        selectInMatrix();
}

//==============================================================================
void HVXModulationContainer::valueChanged (const juce::String&)
{
}

void HVXModulationContainer::modulatorConnectionChanged (const juce::String& parameterId, int)
{
    // Filters by id, so news about another parameter's connection costs no rebinding.
    if (parameter != nullptr && parameterId == parameter->getDefinition().parameterId)
        updateOverlay();
}

void HVXModulationContainer::modulationHighlightChanged()
{
    updateOverlay();
}

void HVXModulationContainer::updateOverlay()
{
    if (overlay == nullptr)
        return;

    auto& slider = overlay->modulationSlider;
    auto* routing = modulationManager != nullptr ? modulationManager->getRouting() : nullptr;
    // -1 means no modulator and rules out a connection below.
    const auto modulator = modulationManager != nullptr ? modulationManager->getHighlightState().getDisplayedModulator() : -1;
    auto connected = false;

    if (parameter != nullptr && routing != nullptr && modulator >= 0)
    {
        const auto& definition = parameter->getDefinition();
        // Each modulator has its own input channel on the parameter's node, counted from the
        // offset: with an offset of 10, modulator 2 arrives on channel 12.
        connected = routing->isConnected (HVXModulationManager::modulatorNodeId, modulationSourceChannel, definition.nodeId,
                                          definition.modulationIndexOffset + modulator);
    }

    overlay->setVisible (connected);
    // Unbinds while the old indices still hold, then sets the new ones, then binds. The slider
    // builds its property names from these two indices, so they must be right before it is bound.
    slider.unbind();
    slider.modulatorIndex = connected ? modulator : -1;
    slider.parameterIndex = parameterIndex();

    if (connected)
    {
        const auto& definition = parameter->getDefinition();
        slider.bindToProperty (definition.nodeId, definition.getModulationPropertyName (HVXParameterSpec::modAmount, modulator));
        slider.setVisible (true);
    }

    // Hidden whatever the connection, so showing the overlay never brings up the drop-down.
    overlay->assignmentDropdown.setVisible (false);
}
