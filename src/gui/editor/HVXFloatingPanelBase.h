#pragma once

#include "gui/foundation/HVXComponent.h"
#include "gui/foundation/HVXShadowRenderer.h"

// The base of the overlays that cover the whole main view: it dims everything behind it with a
// half-transparent dark wash and can draw one rounded content panel with a soft shadow. A subclass
// names the panel's area and corner radius and calls paintPanel from its paint; the base draws only
// the wash while the content area is empty. Message thread only.
class HVXFloatingPanelBase : public HVXComponent
{
public:
    static constexpr float defaultCornerRadius = 8.0f;
    static constexpr juce::uint8 washAlpha = 0x80;
    static constexpr int shadowStyle = 21;

    explicit HVXFloatingPanelBase (HVXProcessorInterface* processor);
    ~HVXFloatingPanelBase() override;

    virtual float getCornerRadius();
    // The content panel in the panel's own coordinates; empty when there is none.
    virtual juce::Rectangle<int> getContentArea();

    void resized() override;

    const juce::Path& getPanelPath() const noexcept { return panelPath; }
    const HVXShadowRenderer& getShadowRenderer() const noexcept { return shadowRenderer; }

protected:
    // The wash over the whole panel, then, when the content area is not empty, its shadow and the
    // panel itself.
    void paintPanel (juce::Graphics& g);

private:
    juce::Path panelPath;
    HVXShadowRenderer shadowRenderer;

    JUCE_DECLARE_NON_COPYABLE (HVXFloatingPanelBase)
};
