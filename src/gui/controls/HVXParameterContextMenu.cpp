/*
 * Builds the right-click menu for one bound control and carries out the chosen item. The
 * constructor decides which items appear. showForEvent then opens the menu and returns at once,
 * and its callback later passes the result to perform, which hands it to toggleLock, reset or
 * viewInMatrix. These are static and take the binding as an argument, so the callback needs only
 * the binding and the component, not the menu object.
 */
#include "gui/controls/HVXParameterContextMenu.h"

#include "foundation/HVXMessage.h"
#include "foundation/HVXMessageManagerInterface.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSessionInfo.h"
#include "foundation/HVXSharedVocabulary.h"
#include "gui/controls/HVXKnobContainer.h"
#include "gui/foundation/HVXComponent.h"
#include "params/HVXModulationManager.h"
#include "params/HVXParameterManagerInterface.h"

#include <memory>

HVXParameterContextMenu::HVXParameterContextMenu (HVXParameterControlBase& bindingToUse, bool offerMatrixItem)
    : parameterIndex (bindingToUse.parameterIndex),
      binding (bindingToUse)
{
    auto* manager = binding.processor != nullptr ? binding.processor->getModulationManager() : nullptr;
    const auto modulatable = binding.parameter != nullptr && binding.parameter->getDefinition().modulatable;

    // The matrix item needs a modulatable parameter as well as a manager whose matrix view is
    // available. An unbound control fails the test and gets a menu that starts with Reset.
    if (offerMatrixItem && modulatable && manager != nullptr && manager->matrixViewAvailable)
    {
        addItem (viewInMatrixItem, "View in Mod Matrix");
        addSeparator();
    }

    addItem (resetItem, "Reset");

    // The wording is fixed as the menu is built, so an instance shown again after a toggle would
    // still carry the old word.
    if (binding.lockable)
        addItem (lockItem, isLocked (binding) ? "Unlock" : "Lock");
}

bool HVXParameterContextMenu::isLocked (const HVXParameterControlBase& binding)
{
    // Without a processor or a session nothing counts as locked.
    auto* session = binding.processor != nullptr ? binding.processor->getSessionInfo() : nullptr;
    return session != nullptr && session->isParameterLocked (binding.getBoundParameterId());
}

void HVXParameterContextMenu::showForEvent (juce::Component& component, const juce::MouseEvent& event,
                                            std::function<void()> afterwards)
{
    // A zero-size child at the click point is the menu's target, so the menu opens where the user
    // clicked; it goes when the menu closes.
    auto anchor = std::make_shared<juce::Component>();
    component.addAndMakeVisible (*anchor);
    // The event may come from a child of the component, so its position is converted to the
    // component's own coordinates first.
    anchor->setBounds (juce::Rectangle<int> (0, 0).withPosition (event.getEventRelativeTo (&component).getPosition()));

    // The component can be deleted while the menu is open, which turns this pointer null. The
    // binding is a plain pointer used only after that check, so it must live at least as long as
    // the component.
    juce::Component::SafePointer<juce::Component> target (&component);
    auto* controlBinding = &binding;

    // The callback shares ownership of the anchor, which keeps the menu's target alive after this
    // method has returned.
    showMenuAsync (juce::PopupMenu::Options().withTargetComponent (anchor.get()),
                   [target, controlBinding, anchor, afterwards = std::move (afterwards)] (int result) {
                       if (target == nullptr)
                           return;

                       // The anchor leaves before the action, so toggleLock does not find it among
                       // the children it repaints.
                       target->removeChildComponent (anchor.get());
                       perform (result, *controlBinding, target.getComponent());

                       // The component is checked again in case the action led to its deletion.
                       // This also runs after a dismissal, when the result is 0.
                       if (afterwards != nullptr && target != nullptr)
                           afterwards();
                   });
}

void HVXParameterContextMenu::perform (int itemId, HVXParameterControlBase& binding, juce::Component* component)
{
    switch (itemId)
    {
        case lockItem: toggleLock (binding, component); break;
        case resetItem: reset (binding); break;
        case viewInMatrixItem: viewInMatrix (binding, component); break;
        default: break;
    }
}

void HVXParameterContextMenu::toggleLock (HVXParameterControlBase& binding, juce::Component* component)
{
    auto* session = binding.processor != nullptr ? binding.processor->getSessionInfo() : nullptr;

    if (session == nullptr)
        return;

    const auto parameterId = binding.getBoundParameterId();
    session->setParameterLocked (parameterId, ! session->isParameterLocked (parameterId));

    // A session implies a processor, so the pointer needs no second check. Sending the notice
    // through the parameter reaches every control listening to it, such as a label that must add
    // or drop its brackets.
    if (auto* parameters = binding.processor->getParameterManager())
        if (auto* parameter = parameters->getParameter (parameterId))
            parameter->sendLockStateChangedMessage();

    if (component != nullptr)
    {
        component->repaint();

        for (auto* child : component->getChildren())
            child->repaint();
    }
}

void HVXParameterContextMenu::reset (HVXParameterControlBase& binding)
{
    if (binding.registered && binding.parameter != nullptr)
        binding.parameter->setValueNotifyingHost (binding.parameter->getDefaultValue());
}

void HVXParameterContextMenu::viewInMatrix (HVXParameterControlBase& binding, juce::Component* component)
{
    auto* processor = binding.processor;

    // A knob container makes its own selection, by the modulator its depth slider stands for (0 or
    // above) or else by the parameter. For other components the manager's matrix state is set
    // directly.
    if (auto* container = dynamic_cast<HVXKnobContainer*> (component))
    {
        if (container->getModulationSlider().modulatorIndex >= 0)
            container->selectCustomModulatorInMatrix();
        else
            container->showInModulationMatrix();
    }
    else if (auto* manager = processor != nullptr ? processor->getModulationManager() : nullptr; manager != nullptr && component != nullptr)
    {
        const auto area = getEditorRelativeArea (*component);
        manager->getMatrixState().setSelectedParameter (binding.parameterIndex, area, area);
    }

    // Posted after the selection, so that it is already set when the matrix is asked to open. The
    // request goes out even if nothing could be selected.
    if (auto* bus = processor != nullptr ? processor->getMessageManager() : nullptr)
        bus->postMessage (MessageNames::openModMatrix);
}
