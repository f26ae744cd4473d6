/*
 * Tests the shadow that an HVXComponent keeps as a separate component beside it in the same
 * parent. The fixture puts one owner into a plain parent, and the tests move, hide, reparent,
 * disable or destroy the owner and then look at what its shadow did. Others render the parent to
 * see when the shadow draws and when its cache is kept. The last test lays out the styles on a
 * sheet and saves it as pictures.
 */
#include "gui/foundation/HVXComponent.h"
#include "gui/foundation/HVXPalette.h"
#include "support/ComponentRenderer.h"

#include <gtest/gtest.h>

using varnel::test::pixelsMatch;

namespace
{
struct Panel final : HVXComponent
{
    Panel() : HVXComponent (nullptr) {}
    void paint (juce::Graphics& g) override { g.fillAll (HVXPalette::grey7); }
};

struct ShadowFixture : ::testing::Test
{
    ShadowFixture()
    {
        parent.setSize (300, 200);
        parent.setVisible (true);
        owner.setBounds (50, 60, 100, 40);
        parent.addAndMakeVisible (owner);
    }

    // The order matters: the shadow belongs to the owner and is bound after it, and the owner is
    // destroyed before the parent.
    juce::Component parent;
    Panel owner;
    HVXComponentShadow& shadow = owner.getShadow();
};

TEST_F (ShadowFixture, SitsBehindItsOwnerInTheOwnersParentAndFollowsIt)
{
    EXPECT_EQ (shadow.getParentComponent(), &parent);
    // The owner's 50, 60, 100 x 40 grown by a margin of 20 on each side.
    EXPECT_EQ (shadow.getBounds(), juce::Rectangle<int> (30, 40, 140, 80));
    // One index lower means directly behind the owner, with nothing in between.
    EXPECT_EQ (parent.getIndexOfChildComponent (&shadow) + 1, parent.getIndexOfChildComponent (&owner));
    EXPECT_TRUE (shadow.isVisible());
    // Both start as true, so a false can only have come from the call.
    bool clicks = true, childClicks = true;
    shadow.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_EQ (parent.getComponentAt (40, 50), &parent); // the margin takes no clicks

    owner.setBounds (10, 20, 30, 10);
    // Not clipped to the parent: 10 - 20 gives -10, and 30 + 2 * 20 gives 70.
    EXPECT_EQ (shadow.getBounds(), juce::Rectangle<int> (-10, 0, 70, 50));

    owner.setVisible (false);
    EXPECT_FALSE (shadow.isVisible());

    shadow.margin = 5;
    // The owner is hidden and now empty, yet the shadow still follows: only the margin is left, 2
    // * 5 each way.
    owner.setBounds (10, 20, 0, 0);
    EXPECT_EQ (shadow.getBounds(), juce::Rectangle<int> (5, 15, 10, 10));
}

// A shadow left in the old parent would go on painting where its owner was.
TEST_F (ShadowFixture, LeavesWithItsOwnerAndComesBackWithIt)
{
    parent.removeChildComponent (&owner);
    EXPECT_EQ (shadow.getParentComponent(), nullptr);
    // Only the owner was removed by hand, so a count of 0 means the shadow went by itself.
    EXPECT_EQ (parent.getNumChildComponents(), 0);

    juce::Component other;
    other.addAndMakeVisible (owner);
    EXPECT_EQ (shadow.getParentComponent(), &other);
    EXPECT_EQ (other.getIndexOfChildComponent (&shadow) + 1, other.getIndexOfChildComponent (&owner));
    other.removeChildComponent (&owner);
}

TEST_F (ShadowFixture, GoesAwayWithItsOwner)
{
    {
        Panel shortLived;
        parent.addAndMakeVisible (shortLived);
        // Two owners and a shadow for each.
        EXPECT_EQ (parent.getNumChildComponents(), 4);
    }

    EXPECT_EQ (parent.getNumChildComponents(), 2);
}

TEST_F (ShadowFixture, CustomPathKeepsTheCacheWhileItIsEqual)
{
    shadow.enabled = true;
    juce::Path outline;
    outline.addRoundedRectangle (0.0f, 0.0f, 100.0f, 40.0f, 8.0f);
    shadow.setShadowPath (outline);

    // Painting fills the cache, which the next checks rely on.
    varnel::test::renderComponent (parent, 1.0f);
    EXPECT_TRUE (shadow.getRenderer().cacheValid);

    shadow.setShadowPath (outline);
    EXPECT_TRUE (shadow.getRenderer().cacheValid);

    juce::Path moved;
    // One unit taller is enough to count as another path, and the cache is dropped at once, before
    // any paint.
    moved.addRoundedRectangle (0.0f, 0.0f, 100.0f, 41.0f, 8.0f);
    shadow.setShadowPath (moved);
    EXPECT_FALSE (shadow.getRenderer().cacheValid);
}

TEST_F (ShadowFixture, PaintsOnlyWhenOnAndHidesWithADisabledOwnerWhenAsked)
{
    // Renders anew on each call. The parent paints nothing itself and the owner ends at y = 100,
    // so alpha at y = 104 comes from the shadow alone.
    const auto shadowPixel = [this] {
        const auto image = varnel::test::renderComponent (parent, 1.0f);
        return image.getPixelAt (100, 104); // just below the owner, inside the shadow
    };

    EXPECT_EQ (shadowPixel().getAlpha(), 0);

    shadow.enabled = true;
    shadow.style = 20;
    EXPECT_GT (shadowPixel().getAlpha(), 0);

    owner.setEnabled (false);
    EXPECT_GT (shadowPixel().getAlpha(), 0);

    // Set while the owner is already disabled: the next paint has to heed it without another
    // change of state.
    shadow.hideWhenOwnerDisabled = true;
    EXPECT_EQ (shadowPixel().getAlpha(), 0);

    owner.setEnabled (true);
    EXPECT_GT (shadowPixel().getAlpha(), 0);
}

// Styles on raised panels, kept as pictures at both scales to look at.
TEST (ComponentShadow, SheetOfStyles)
{
    juce::Component sheet;
    sheet.setSize (8 * 90, 4 * 80);
    // Held by pointer so that the panels stay where they are when the vector grows; the sheet
    // refers to them by address.
    std::vector<std::unique_ptr<Panel>> panels;

    for (int style = 0; style < HVXShadowRenderer::numStyles; ++style)
    {
        auto& panel = *panels.emplace_back (std::make_unique<Panel>());
        // Eight to a row in cells of 90 x 80: style 9 is in column 1, row 1, at 115, 100.
        panel.setBounds ((style % 8) * 90 + 25, (style / 8) * 80 + 20, 40, 40);
        panel.getShadow().enabled = true;
        panel.getShadow().style = style;
        juce::Path disc;
        disc.addRoundedRectangle (0.0f, 0.0f, 40.0f, 40.0f, 6.0f);
        panel.getShadow().setShadowPath (disc);
        sheet.addAndMakeVisible (panel);
    }

    struct Background final : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (HVXPalette::grey9); }
    } background;
    background.setBounds (sheet.getLocalBounds());
    // Index 0 puts it behind the panels and their shadows although it is added last.
    sheet.addAndMakeVisible (background, 0);

    const auto rendered = varnel::test::renderComponentAtBothScales (sheet, "shadow-styles");
    // Points are given in unscaled units: 45, 40 is the centre of the first panel, which covers 25
    // to 65 by 20 to 60.
    EXPECT_TRUE (pixelsMatch (rendered.scale2, 2.0f, {
                                                         { 45.0f, 40.0f, HVXPalette::grey7 },  // a panel itself
                                                         { 2.0f, 2.0f, HVXPalette::grey9, 3 }, // far from any shadow
                                                     }));
}
} // namespace
