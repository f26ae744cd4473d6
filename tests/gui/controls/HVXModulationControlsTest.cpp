#include "foundation/HVXMessageManager.h"
#include "foundation/HVXSharedVocabulary.h"
#include "gui/controls/HVXModulationAssignmentDropdown.h"
#include "gui/controls/HVXModulationContainer.h"
#include "gui/controls/HVXModulationSlider.h"
#include "gui/foundation/HVXPalette.h"
#include "support/ComponentRenderer.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
constexpr int cutoffIndex = 3;

struct OpenMatrixCounter final : HVXMessageListener
{
    explicit OpenMatrixCounter (HVXProcessorInterface* processor) : HVXMessageListener (processor)
    {
        onMessage = [this] (const HVXMessage*) { ++count; };
        subscribe (MessageNames::openModMatrix);
    }

    int count = 0;
};

// A click on a container reaches the control beneath unless ctrl is held; a ctrl-click on an
// attached container selects the parameter and asks for the matrix once; a detached one does
// nothing.
TEST (ModulationControls, TheContainerCatchesOnlyCtrlClicksOfAnAttachedParameter)
{
    TestProcessor processor;
    OpenMatrixCounter opened (&processor);
    HVXModulationContainer container (&processor);
    container.setBounds (0, 0, 100, 20);

    EXPECT_FALSE (container.hitTest (10, 10)); // no ctrl, no drag: clicks pass through
    const juce::ModifierKeys ctrl (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

    container.mouseDown (makeMouseEvent (container, { 10, 10 }, ctrl, { 10, 10 }));
    EXPECT_EQ (opened.count, 0);

    container.setParameter (cutoffIndex);
    ASSERT_NE (container.getParameter(), nullptr);
    container.mouseDown (makeMouseEvent (container, { 10, 10 }, ctrl, { 10, 10 }));
    EXPECT_EQ (opened.count, 1);
    EXPECT_EQ (processor.getModulationManager()->getMatrixState().getSelectedParameter(), cutoffIndex);

    // A plain text is no modulation source.
    juce::DragAndDropTarget::SourceDetails text ("a text", nullptr, {});
    EXPECT_FALSE (container.isInterestedInDragSource (text));
}

// The assignment drop-down's chevron, and its menu while no matrix exists.
TEST (ModulationControls, TheAssignmentChevronAndItsEmptyMenu)
{
    TestProcessor processor;
    HVXModulationAssignmentDropdown dropdown (&processor);
    dropdown.setBounds (0, 0, 12, 12);
    EXPECT_EQ (dropdown.buildMenu().getNumItems(), 0);

    // The rounded triangle (2, 2), (10, 2), (6, 8) lies inside its corners' box.
    const auto box = dropdown.shape.getBounds();
    EXPECT_GE (box.getX(), 2.0f);
    EXPECT_LE (box.getRight(), 10.0f);
    EXPECT_GE (box.getY(), 2.0f);
    EXPECT_LE (box.getBottom(), 8.0f);
    EXPECT_TRUE (dropdown.shape.contains (6.0f, 4.0f));
}

// The modulation ring: an amount of 0 leaves the value arc empty; a bipolar amount of 1 fills the
// whole ring.
TEST (ModulationControls, TheRingShowsTheAmount)
{
    auto ring = [] (float position, bool biPolar) {
        PaintedComponent picture (40, 40, [=] (juce::Graphics& g) {
            HVXModulationSlider::drawModulationRing (g, { 4, 4, 32, 32 }, position, 4.0f, biPolar,
                                                     HVXPalette::blue3, HVXPalette::purple2, HVXPalette::grey4);
        });
        return renderComponent (picture, 2.0f);
    };

    // The ring's left point (at 270 degrees) lies on the track only, or under the value arc.
    EXPECT_TRUE (pixelsMatch (ring (0.5f, false), 2.0f, { { 4, 20, HVXPalette::blue3, 8 } }));
    EXPECT_TRUE (pixelsMatch (ring (1.0f, true), 2.0f, { { 4, 20, HVXPalette::purple2, 8 }, { 36, 20, HVXPalette::purple2, 8 } }));
    EXPECT_TRUE (pixelsMatch (ring (1.0f, false), 2.0f, { { 36, 20, HVXPalette::purple2, 8 }, { 4, 20, HVXPalette::blue3, 8 } }));
}
} // namespace
