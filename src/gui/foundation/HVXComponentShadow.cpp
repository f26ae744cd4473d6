/*
 * Keeps a shadow component in step with its owner through ComponentListener callbacks, which copy
 * bounds, visibility and parent as they change. setOwner runs three of these callbacks itself,
 * because a listener hears only of later changes. paint then hands style, margins and shape to the
 * renderer, whose cache setShadowPath marks stale when the path differs.
 */
#include "gui/foundation/HVXComponentShadow.h"

HVXComponentShadow::HVXComponentShadow (HVXProcessorInterface* processor)
    : HVXProcessorAccess (processor),
      renderer (std::make_unique<HVXShadowRenderer>())
{
    setInterceptsMouseClicks (false, false);
}

HVXComponentShadow::~HVXComponentShadow()
{
    // The safe pointer is null if the owner died first; a living owner would otherwise keep a
    // dangling pointer in its listener list.
    if (auto* current = owner.getComponent())
        current->removeComponentListener (this);

    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
}

void HVXComponentShadow::setOwner (juce::Component* newOwner)
{
    if (newOwner == owner.getComponent())
        return;

    if (auto* previous = owner.getComponent())
        previous->removeComponentListener (this);

    owner = newOwner;

    if (newOwner == nullptr)
        return;

    newOwner->addComponentListener (this);
    componentMovedOrResized (*newOwner, false, false);
    componentParentHierarchyChanged (*newOwner);
    componentVisibilityChanged (*newOwner);
}

void HVXComponentShadow::setShadowPath (juce::Path path)
{
    // Set before the comparison, so that even an empty path, equal to the initial customPath,
    // replaces the default rectangle.
    hasCustomPath = true;

    if (path == customPath)
        return;

    customPath = std::move (path);
    renderer->cacheValid = false;
}

void HVXComponentShadow::componentMovedOrResized (juce::Component& component, bool, bool)
{
    const auto bounds = component.getBounds();
    // With a margin of 20, an owner at (100, 50) sized 200 x 80 gives (80, 30, 240, 120). The
    // clamp keeps a negative margin from producing a negative size.
    setBounds (bounds.getX() - margin, bounds.getY() - margin,
               juce::jmax (0, bounds.getWidth() + 2 * margin), juce::jmax (0, bounds.getHeight() + 2 * margin));
}

void HVXComponentShadow::componentVisibilityChanged (juce::Component& component)
{
    setVisible (component.isVisible());
}

void HVXComponentShadow::componentParentHierarchyChanged (juce::Component& component)
{
    if (auto* parent = component.getParentComponent())
    {
        // Adding does not change visibility, which follows the owner separately. toBehind comes
        // second because it needs both components to share a parent.
        parent->addChildComponent (this, -1);
        toBehind (&component);
    }
    else if (auto* oldParent = getParentComponent())
    {
        // The owner left its parent: a shadow left behind would keep painting where it was.
        oldParent->removeChildComponent (this);
    }
}

void HVXComponentShadow::componentEnablementChanged (juce::Component&)
{
    repaint();
}

void HVXComponentShadow::paint (juce::Graphics& g)
{
    auto* current = owner.getComponent();

    if (current == nullptr || (hideWhenOwnerDisabled && ! current->isEnabled()) || ! enabled)
        return;

    juce::Graphics::ScopedSaveState state (g);

    // getBounds leaves the owner's transform out, so the shadow's bounds lack it too and it is
    // applied while painting.
    if (current->isTransformed())
        g.addTransform (current->getTransform());

    renderer->setStyle (style);
    renderer->marginX = margin;
    renderer->marginY = margin;

    juce::Path shape;

    if (hasCustomPath)
        shape = customPath;
    else
        shape.addRectangle (0.0f, 0.0f, (float) current->getWidth(), (float) current->getHeight());

    renderer->render (g, getLocalBounds(), std::move (shape));
}
