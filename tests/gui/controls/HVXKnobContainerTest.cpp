/*
 * Exercises a container that puts a knob together with its labels, context menu and frame refresh,
 * bound to a parameter of a test processor. makeContainer chooses the look and then binds, and the
 * tests drive the result by resizing it, sending mouse events through its window, performing menu
 * items or calling the frame callback by hand. They read back bounds, label text, parameter
 * values, host events and the cached picture. The last test paints several types into image files
 * instead of comparing pixels.
 */
#include "foundation/HVXSessionInfo.h"
#include "gui/controls/HVXKnobContainer.h"
#include "gui/controls/HVXKnobType.h"
#include "gui/controls/HVXParameterContextMenu.h"
#include "gui/controls/HVXRotaryGearKnob.h"
#include "gui/foundation/HVXPalette.h"
#include "params/HVXParameterManager.h"
#include "support/ComponentRenderer.h"
#include "support/JuceTestEnvironment.h"
#include "support/SyntheticMouse.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

using namespace varnel::test;

namespace
{
constexpr int dryWetIndex = 2;
constexpr int cutoffIndex = 3;

// Keeps the values and counts gesture starts. It ignores the parameter index, so a change to any
// parameter of the processor would land here.
struct HostRecorder final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float value) override { values.add (value); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override {}

    juce::Array<float> values;
    int gestures = 0;
};

struct ContainerFixture : ::testing::Test
{
    // Closes menus that a test left open. A destructor body runs before the members are destroyed,
    // so the processor still exists while the menus go.
    ~ContainerFixture() override { juce::PopupMenu::dismissAllActiveMenus(); }

    HVXParameter& parameterAt (int index) { return *processor.getParameterManagerObject().getParameter (index); }

    // Sets the look before binding. The caller owns the container, which was given a pointer to
    // the fixture's processor and so must not outlive the fixture.
    std::unique_ptr<HVXKnobContainer> makeContainer (int type, int index)
    {
        auto container = std::make_unique<HVXKnobContainer> (&processor);
        container->setKnobType (type);
        container->bindToParameter (index);
        return container;
    }

    TestProcessor processor;
};

// The labels' rectangle for every look this product shows, and two others with their own rules.
TEST_F (ContainerFixture, LabelsTakeTheLooksRectangle)
{
    // In the rotary rows the label starts 20 above the bottom: 108 - 20 = 88 and 89 - 20 = 69. The
    // mini look starts from 66 - 20 = 46, goes down 4 to 50 and loses 3 of the 16 height, leaving
    // 13.
    const struct
    {
        int type;
        juce::Rectangle<int> size, label;
    } cases[] = {
        { HVXKnobType::RotaryMacroSmall, { 144, 108 }, { 15, 88, 115, 16 } },
        { HVXKnobType::RotaryGear, { 110, 89 }, { 11, 69, 88, 16 } },
        { HVXKnobType::RotaryLightSteelMini, { 88, 66 }, { 7, 50, 74, 13 } },   // moved down 4, 3 shorter
        { HVXKnobType::SliderHorizontalTiny, { 130, 22 }, { 38, 10, 91, 14 } }, // 0.7 x 130 is 91 in float
        { HVXKnobType::SliderHorizontalDryWet, { 317, 20 }, { 258, 2, 35, 14 } },
        { HVXKnobType::SliderHorizontalLarge, { 189, 48 }, { 47, 31, 94, 14 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        auto container = makeContainer (c.type, dryWetIndex);
        // A rectangle made from two numbers has its origin at zero, so the size can be compared
        // with the local bounds directly.
        EXPECT_EQ (container->getLocalBounds(), c.size);
        // Both labels share one rectangle, and with a parameter bound the parameter label is the
        // one that shows.
        EXPECT_EQ (container->getParameterLabel().getBounds(), c.label);
        EXPECT_EQ (container->getPropertyLabel().getBounds(), c.label);
        EXPECT_TRUE (container->getParameterLabel().isVisible());
        EXPECT_FALSE (container->getPropertyLabel().isVisible());
        EXPECT_FALSE (container->getModulationSlider().isVisible());
        EXPECT_FALSE (container->getAssignmentDropdown().isVisible());
    }

    // A container that was never given a type shows the gear; the dry/wet slider names itself "Wet",
    // and another type shows the parameter's name again.
    HVXKnobContainer plain (&processor);
    EXPECT_NE (dynamic_cast<HVXRotaryGearKnob*> (plain.getKnob().getLook()->getLayer (0)), nullptr);

    auto container = makeContainer (HVXKnobType::SliderHorizontalDryWet, dryWetIndex);
    EXPECT_EQ (container->getParameterLabel().getText(), "Wet");
    // The name "Wet" belongs to the look, not to the binding, so changing the type must bring the
    // parameter's own name back without a new bind.
    container->setKnobType (HVXKnobType::RotaryMacroSmall);
    EXPECT_EQ (container->getParameterLabel().getText(), parameterAt (dryWetIndex).getName (100));
}

// A new look keeps the container's centre, halves rounded toward zero.
TEST_F (ContainerFixture, ANewLookKeepsTheCentre)
{
    auto container = makeContainer (HVXKnobType::RotaryGear, dryWetIndex);
    container->setTopLeftPosition (100, 100);
    // Without keepSize the container goes back to its look's 110 x 89, placed around the centre of
    // the requested box: 100 + 25 = 125 and 100 + 15 = 115. Its top left ends at (70, 71).
    container->setSize (51, 31); // centre (125, 115)
    EXPECT_EQ (container->getBounds(), juce::Rectangle<int> (125 - 55, 115 - 44, 110, 89));

    // With this flag a size set from outside stands, and the look's own size no longer overrides
    // it.
    container->keepSize = true;
    container->setSize (60, 40);
    EXPECT_EQ (container->getLocalBounds(), juce::Rectangle<int> (60, 40));
}

// One right-click opens one menu, wherever it lands: on the container's bare margin or on its knob.
// The press goes through the window, as the pointer's would, so every listener JUCE calls is called.
TEST_F (ContainerFixture, ARightClickShowsOneMenu)
{
    auto container = makeContainer (HVXKnobType::RotaryMacroSmall, dryWetIndex);
    container->setTopLeftPosition (200, 200);
    // Only a component on the desktop has a window of its own, and the test needs that window to
    // feed mouse events in.
    container->addToDesktop (0);
    container->setVisible (true);
    auto* peer = container->getPeer();
    ASSERT_NE (peer, nullptr);

    const auto mouse = juce::MouseInputSource::InputSourceType::mouse;
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);

    // The first point lies in the margin near the corner; the second is at half of the 144 width,
    // over the knob.
    for (auto where : { juce::Point<float> (4, 4), juce::Point<float> (72, 45) })
    {
        SCOPED_TRACE (where.toString());
        auto time = (juce::int64) juce::Time::getMillisecondCounter();
        // Counted after the container is already on the desktop, so the difference contains just
        // what the press opens.
        const auto windowsBefore = juce::Desktop::getInstance().getNumComponents();
        // A move without buttons comes first, so that the press that follows is a button going
        // down at this spot. The times rise by one per event to keep them in order.
        peer->handleMouseEvent (mouse, where, {}, 0.0f, 0.0f, time);
        peer->handleMouseEvent (mouse, where, right, 0.0f, 0.0f, time + 1);
        EXPECT_EQ (juce::Desktop::getInstance().getNumComponents() - windowsBefore, 1); // one menu window
        // The menu is closed and the queue pumped before the next pass counts windows; a leftover
        // menu would distort that count. The button is released last, so no pass starts with it
        // held.
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages (20);
        peer->handleMouseEvent (mouse, where, {}, 0.0f, 0.0f, time + 2);
    }

    container->removeFromDesktop();
}

// The menu's items: reset without a gesture, and lock for the session with brackets on the label.
TEST_F (ContainerFixture, MenuItemsResetAndLock)
{
    auto container = makeContainer (HVXKnobType::RotaryMacroSmall, cutoffIndex);
    auto& cutoff = parameterAt (cutoffIndex);
    cutoff.setValueNotifyingHost (0.9f);
    HostRecorder host;
    // Added after the write of 0.9, so the recorded values begin with the reset.
    processor.addListener (&host);

    HVXParameterContextMenu menu (*container, true);
    juce::StringArray texts;

    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
        texts.add (items.getItem().text);

    EXPECT_EQ (texts, juce::StringArray ({ "Reset", "Lock" })); // no matrix in this product

    // Performs the item directly, without showing the menu or clicking in it.
    HVXParameterContextMenu::perform (HVXParameterContextMenu::resetItem, *container, container.get());
    EXPECT_FLOAT_EQ (cutoff.getValue(), cutoff.getDefaultValue());
    // The host must see the new value but no gesture around it.
    EXPECT_EQ (host.gestures, 0);
    ASSERT_FALSE (host.values.isEmpty());
    EXPECT_FLOAT_EQ (host.values.getLast(), cutoff.getDefaultValue());
    processor.removeListener (&host);

    // The same item id locks and unlocks; which of the two happens depends on the current state.
    // The lock is looked up in the session by parameter id.
    HVXParameterContextMenu::perform (HVXParameterContextMenu::lockItem, *container, container.get());
    EXPECT_TRUE (processor.getSessionInfo()->isParameterLocked (cutoff.getDefinition().parameterId));
    EXPECT_EQ (container->getParameterLabel().getText(), "[" + cutoff.getName (100) + "]");

    // Built again because the item texts are settled when a menu is constructed. The iterator
    // below advances twice to stand on the second item.
    HVXParameterContextMenu again (*container, true);
    EXPECT_EQ (again.getNumItems(), 2);
    juce::PopupMenu::MenuItemIterator items (again);
    items.next();
    items.next();
    EXPECT_EQ (items.getItem().text, "Unlock");

    HVXParameterContextMenu::perform (HVXParameterContextMenu::lockItem, *container, container.get());
    EXPECT_FALSE (processor.getSessionInfo()->isParameterLocked (cutoff.getDefinition().parameterId));
    EXPECT_EQ (container->getParameterLabel().getText(), cutoff.getName (100));
}

// A double-click on the knob resets the parameter; on a label, or with a modifier, the container
// adds nothing.
TEST_F (ContainerFixture, ADoubleClickOnTheKnobResets)
{
    auto container = makeContainer (HVXKnobType::RotaryMacroSmall, cutoffIndex);
    auto& cutoff = parameterAt (cutoffIndex);
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);

    const struct
    {
        juce::Component* target;
        juce::ModifierKeys mods;
        bool resets;
    } cases[] = {
        { &container->getKnob(), left, true },
        { &container->getKnob(), left.withFlags (juce::ModifierKeys::shiftModifier), false },
        { &container->getParameterLabel(), left, false },
    };

    for (const auto& c : cases)
    {
        // Moves the parameter off its default before each case, so a reset from the previous row
        // cannot pass for one in this row.
        cutoff.setValueNotifyingHost (0.9f);
        // Calls the container's handler directly; the event's component tells it which child was
        // clicked.
        container->mouseDoubleClick (makeMouseEvent (*c.target, { 5, 5 }, c.mods, { 5, 5 }, 2));
        // Compares two truths, so it fails both when an expected reset is missing and when an
        // unwanted one happens.
        EXPECT_EQ (cutoff.getValue() == cutoff.getDefaultValue(), c.resets) << c.target->getName();
    }
}

// The frame callback refreshes the knob while its value moves and returns to the cached picture at
// the first quiet frame; quiet frames after that leave the cache alone.
TEST_F (ContainerFixture, IdleFramesKeepTheCachedPicture)
{
    auto container = makeContainer (HVXKnobType::RotaryMacroSmall, dryWetIndex);
    container->addToDesktop (0);
    container->setVisible (true);
    auto& dryWet = parameterAt (dryWetIndex);

    // Calling the callback by hand makes one call stand for one frame, with no wait for the
    // display.
    container->vBlankCallback(); // the first frame reads the value
    container->vBlankCallback(); // quiet
    EXPECT_FALSE (container->isAnimating());
    ASSERT_NE (container->getCachedComponentImage(), nullptr);
    // Kept for its address alone: a rebuilt cache would be a different object.
    const auto* cache = container->getCachedComponentImage();

    container->vBlankCallback();
    container->vBlankCallback();
    EXPECT_EQ (container->getCachedComponentImage(), cache);

    // The next frame picks up 0.8, drops the cached picture and counts as animating. The frame
    // after that finds the same value, which ends the animation and brings the cache back.
    dryWet.setValueNotifyingHost (0.8f);
    container->vBlankCallback();
    EXPECT_TRUE (container->isAnimating());
    EXPECT_EQ (container->getCachedComponentImage(), nullptr);
    EXPECT_FLOAT_EQ (container->getKnob().displayState.value, 0.8f);

    container->vBlankCallback();
    EXPECT_FALSE (container->isAnimating());
    EXPECT_NE (container->getCachedComponentImage(), nullptr);

    container->removeFromDesktop();
}
//==============================================================================
// The gallery: the containers this product shows, at their lowest, middle and highest value, with a
// disabled one last, for review.
TEST_F (ContainerFixture, GalleryRendersTheProductsContainers)
{
    constexpr float scale = 2.0f;
    constexpr int gap = 8;

    for (auto type : { 0, 3, 4, 12, 13 })
    {
        auto container = makeContainer (type, cutoffIndex);
        // Half the gap on each side makes the cell 8 wider and higher. A 144 x 108 container gives
        // a cell of 152 x 116, and four of them at scale 2 make a picture of 1216 x 232 pixels.
        const auto cell = container->getLocalBounds().expanded (gap / 2);
        juce::Image picture (juce::Image::ARGB, (int) (cell.getWidth() * 4 * scale), (int) (cell.getHeight() * scale), true);
        juce::Graphics (picture).fillAll (HVXPalette::grey8);
        int column = 0;

        for (auto value : { 0.0f, 0.5f, 1.0f, 0.3f })
        {
            parameterAt (cutoffIndex).setValueNotifyingHost (value);
            // Columns 0 to 2 are enabled; column 3, with the value 0.3, is the disabled one.
            container->setEnabled (column < 3);
            juce::Graphics g (picture);
            g.addTransform (juce::AffineTransform::scale (scale));
            // The scale is applied first, so the origin is in unscaled units: 4, 156, 308 and 460
            // for a cell 152 wide. A new Graphics per pass keeps these offsets from adding up.
            g.setOrigin (column++ * cell.getWidth() + gap / 2, gap / 2);
            container->paintEntireComponent (g, true);
        }

        const auto file = renderFolder().getChildFile ("Gallery_container_type_" + juce::String (type) + ".png");
        // A FileOutputStream writes on at the end of an existing file, so an old picture has to be
        // removed first.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, stream)) << type;
    }
}
} // namespace
