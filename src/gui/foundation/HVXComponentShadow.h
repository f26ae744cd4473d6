#pragma once

#include "foundation/HVXProcessorAccess.h"
#include "gui/foundation/HVXShadowRenderer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The drop shadow of one component, its owner: a component of its own in the owner's parent, just
// behind the owner and `margin` pixels larger on every side, that follows the owner's bounds,
// visibility and parent and paints the owner's shape (its rectangle, or the path its owner set)
// through a shadow renderer. It never takes mouse clicks, and paints nothing until switched on.
//
// It leaves its parent when the owner leaves its own (no shadow stays behind at the old place) and
// re-enters with the owner. Message thread only.
class HVXComponentShadow : public juce::Component,
                           public juce::ComponentListener,
                           public HVXProcessorAccess
{
public:
    static constexpr int defaultMargin = 20;
    static constexpr int defaultStyle = 10;

    explicit HVXComponentShadow (HVXProcessorInterface* processor);
    ~HVXComponentShadow() override;

    // Attaches the shadow to its owner and takes over the owner's bounds, parent and visibility.
    // A second owner replaces the first, whose listener list the shadow leaves.
    void setOwner (juce::Component* newOwner);
    juce::Component* getOwner() const noexcept { return owner.getComponent(); }

    // The owner's outline in its own coordinates; an equal path keeps the cached shadow.
    void setShadowPath (juce::Path path);

    HVXShadowRenderer& getRenderer() noexcept { return *renderer; }

    void paint (juce::Graphics& g) override;

    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void componentVisibilityChanged (juce::Component& component) override;
    void componentParentHierarchyChanged (juce::Component& component) override;
    void componentEnablementChanged (juce::Component& component) override;

    bool enabled = false;               // paints only when on
    bool hideWhenOwnerDisabled = false; // paints nothing while the owner or an ancestor is disabled
    int margin = defaultMargin;
    int style = defaultStyle;

private:
    juce::Component::SafePointer<juce::Component> owner;
    std::unique_ptr<HVXShadowRenderer> renderer;
    juce::Path customPath;
    bool hasCustomPath = false;

    JUCE_DECLARE_NON_COPYABLE (HVXComponentShadow)
};
