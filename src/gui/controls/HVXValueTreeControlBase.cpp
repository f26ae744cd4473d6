#include "gui/controls/HVXValueTreeControlBase.h"

#include "foundation/HVXGlobalInfoInterface.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSessionInfo.h"
#include "params/HVXParameterManagerInterface.h"

#include <juce_events/juce_events.h>

HVXValueTreeControlBase::HVXValueTreeControlBase (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor)
{
}

HVXValueTreeControlBase::~HVXValueTreeControlBase()
{
    unbind();
    // Notices already posted find no control.
    masterReference.clear();
}

juce::ValueTree HVXValueTreeControlBase::getTreeForKey (int treeKey) const
{
    if (processorInterface == nullptr)
        return {};

    if (treeKey == sessionInfoTreeKey)
    {
        auto* session = processorInterface->getSessionInfo();
        return session != nullptr ? session->tree : juce::ValueTree();
    }

    if (treeKey == globalInfoTreeKey)
    {
        auto* globalInfo = processorInterface->getGlobalInfo();
        return globalInfo != nullptr ? globalInfo->getValueTree() : juce::ValueTree();
    }

    // Any other key is a node id; a node without a property tree gives an invalid one.
    auto* manager = processorInterface->getParameterManager();
    return manager != nullptr ? manager->getNodeValueTree (treeKey) : juce::ValueTree();
}

void HVXValueTreeControlBase::bindToProperty (int treeKey, const juce::Identifier& property)
{
    treeKeys.add (treeKey);
    propertyId = property;

    if (treeKeys.size() == 1)
    {
        listenedTree = getTreeForKey (treeKey);

        if (listenedTree.isValid())
            listenedTree.addListener (this);
    }

    updateFromProperty (propertyId);
}

void HVXValueTreeControlBase::unbind()
{
    // Only the first key's tree was listened to; the other keys' trees hold no listener of ours.
    listenedTree.removeListener (this);
    listenedTree = {};

    treeKeys.clearQuick();
    treeKeys.minimiseStorageOverheads();
    propertyId = {};
}

juce::var HVXValueTreeControlBase::getPropertyValue() const
{
    if (treeKeys.isEmpty())
        return {};

    const auto tree = getTreeForKey (treeKeys.getFirst());
    return tree.isValid() ? tree.getProperty (propertyId) : juce::var();
}

void HVXValueTreeControlBase::setPropertyValue (const juce::var& value)
{
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr
        && ! juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        juce::MessageManager::callAsync ([weakThis = juce::WeakReference<HVXValueTreeControlBase> (this), value] {
            if (auto* control = weakThis.get())
                control->writeOnMessageThread (value);
        });
        return;
    }

    writeOnMessageThread (value);
}

void HVXValueTreeControlBase::writeOnMessageThread (const juce::var& value)
{
    if (fadeOnWrite && processorInterface != nullptr)
        processorInterface->fadeOutAndWait();

    if (! treeKeys.isEmpty() && propertyId.isValid())
    {
        auto* globalInfo = processorInterface != nullptr ? processorInterface->getGlobalInfo() : nullptr;

        if (treeKeys.getFirst() == globalInfoTreeKey && globalInfo != nullptr)
        {
            // The store writes its tree and its file; an equal value changes neither.
            globalInfo->setProperty (propertyId, value);
        }
        else
        {
            auto tree = getTreeForKey (treeKeys.getFirst());

            if (tree.isValid())
                tree.setProperty (propertyId, value, nullptr);
        }
    }

    // The fade-in follows even when nothing was written.
    if (fadeOnWrite && processorInterface != nullptr)
        processorInterface->resumeWithFadeIn();
}

void HVXValueTreeControlBase::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (! propertyId.isNull() && propertyId != property)
        return;

    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        updateFromProperty (property);
        return;
    }

    // Only the name travels: the control reads the tree when the call runs, so it shows the latest
    // value, and a control destroyed meanwhile is skipped.
    juce::MessageManager::callAsync ([weakThis = juce::WeakReference<HVXValueTreeControlBase> (this), property] {
        if (auto* control = weakThis.get())
            control->updateFromProperty (property);
    });
}
