/*
 * Checks how a floating panel base paints its translucent wash and, given a non-empty content
 * area, the rounded gradient panel with its shadow. A small subclass exposes the area and corner
 * radius as fields, which the test changes between renders.
 */
#include "gui/editor/HVXFloatingPanelBase.h"
#include "gui/foundation/HVXPalette.h"
#include "support/ComponentRenderer.h"
#include "support/FakeProcessorInterface.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
class PanelWithContent : public HVXFloatingPanelBase
{
public:
    using HVXFloatingPanelBase::HVXFloatingPanelBase;

    float getCornerRadius() override { return radius; }
    juce::Rectangle<int> getContentArea() override { return content; }
    void paint (juce::Graphics& g) override { paintPanel (g); }

    float radius = defaultCornerRadius;
    juce::Rectangle<int> content;
};

TEST (FloatingPanelBase, DrawsTheWashAndThePanelOnlyWithAContentArea)
{
    FakeProcessorInterface processor;
    PanelWithContent panel (&processor);
    const auto wash = HVXPalette::grey10.withAlpha ((juce::uint8) 0x80);

    // An area with only one side at zero counts as empty too; the probe at (100, 90) would lie
    // inside it if that side were 100.
    for (const auto& area : { juce::Rectangle<int>(), juce::Rectangle<int> (50, 40, 0, 100), juce::Rectangle<int> (50, 40, 100, 0) })
    {
        panel.content = area;
        panel.setBounds (0, 0, 300, 200);
        const auto image = renderComponent (panel, 1.0f);
        EXPECT_TRUE (pixelsMatch (image, 1.0f, { { 5, 5, wash }, { 100, 90, wash }, { 295, 195, wash } }));
    }

    panel.content = { 50, 40, 200, 120 };
    panel.radius = 16.0f;
    // JUCE calls resized() only when the size really changes, so going from 200 to 201 ensures a
    // layout pass after the fields were set.
    panel.setBounds (0, 0, 300, 201);
    EXPECT_EQ (panel.getShadowRenderer().getStyle(), HVXFloatingPanelBase::shadowStyle);
    EXPECT_EQ (panel.getPanelPath().getBounds(), juce::Rectangle<float> (50, 40, 200, 120));

    const auto rendered = renderComponentAtBothScales (panel, "FloatingPanelBase");
    // Inside the panel the gradient's top colour; the rounded corner leaves the wash (with shadow).
    const auto inside = pixelAt (rendered.scale1, 1.0f, 150, 42);
    // Row 42 is two pixels below the panel's top edge, where the gradient has hardly left its
    // first colour.
    EXPECT_NEAR (inside.getRed(), HVXPalette::grey6.getRed(), 6);
    EXPECT_NE (pixelAt (rendered.scale1, 1.0f, 51, 41), inside);
    EXPECT_TRUE (pixelsMatch (rendered.scale1, 1.0f, { { 5, 5, wash, 4 } }));
}
} // namespace
