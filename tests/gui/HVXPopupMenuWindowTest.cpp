#include "gui/foundation/HVXLookAndFeel.h"
#include "gui/foundation/HVXPalette.h"
#include "support/ComponentRenderer.h"
#include "support/JuceTestEnvironment.h"
#include "support/ScreenGrab.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <typeinfo>

using namespace varnel::test;

namespace
{
constexpr int menuTimeoutMilliseconds = 5000;

// JUCE's menu window class is private: it is found on the desktop by its type's name.
juce::Component* findMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* component = desktop.getComponent (i);
            component->isShowing() && juce::String (typeid (*component).name()).contains ("MenuWindow"))
            return component;

    return nullptr;
}

bool isNearlyWhite (juce::Colour colour)
{
    return colour.getRed() > 0xf0 && colour.getGreen() > 0xf0 && colour.getBlue() > 0xf0;
}

// The menu as the screen shows it: JUCE fills an opaque menu window white before the look draws
// the panel, which no offscreen picture can show. Every corner pixel must belong to the panel's
// border, whose colours run from grey5 at the top to grey7 at the bottom.
TEST (PopupMenuWindow, ARealMenuWindowShowsNoWhiteCorners)
{
    // Run on the suite's shared screen, another test's window could take the focus and close the
    // menu: the suite runs this test once more on a screen of its own (tests/CMakeLists.txt).
    if (std::getenv ("VARNEL_SCREEN_OF_ITS_OWN") == nullptr)
        GTEST_SKIP() << "needs a screen of its own";

    HVXLookAndFeel lnf;

    // JUCE closes a menu at once while no window of the process has the focus: a window of the
    // editor's colour takes it, as the editor's window has it when the user opens a menu.
    PaintedComponent host (400, 300, [] (juce::Graphics& g) { g.fillAll (HVXPalette::grey10); });
    host.setOpaque (true);
    host.addToDesktop (0);
    host.setVisible (true);
    host.toFront (true);
    host.setWantsKeyboardFocus (true);
    host.grabKeyboardFocus();
    ASSERT_TRUE (pumpMessagesUntil ([] { return juce::Process::isForegroundProcess(); }, menuTimeoutMilliseconds));

    juce::PopupMenu menu;
    menu.setLookAndFeel (&lnf);
    menu.addSectionHeader (HVXLookAndFeel::headerPrefix + "Basic");
    menu.addItem (1, "Low Pass");
    menu.addItem (2, "High Pass", true, true);
    menu.addSeparator();
    menu.addItem (3, "Band Pass");
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&host).withTargetScreenArea ({ 100, 60, 1, 1 }));

    ASSERT_TRUE (pumpMessagesUntil ([&] { return findMenuWindow() != nullptr; }, menuTimeoutMilliseconds));
    pumpMessages (300); // let the window server show what was painted

    auto* window = findMenuWindow();
    ASSERT_NE (window, nullptr) << "the menu closed before it could be seen";
    const auto bounds = window->getScreenBounds();
    const auto shot = grabScreenArea (bounds);
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages (50);
    ASSERT_TRUE (shot.isValid());
    ASSERT_EQ (shot.getBounds(), bounds.withZeroOrigin());

    const auto file = renderFolder().getChildFile ("PopupMenuWindow_screen.png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    ASSERT_TRUE (stream.openedOk());
    juce::PNGImageFormat().writeImageToStream (shot, stream);

    const int right = shot.getWidth() - 1, bottom = shot.getHeight() - 1;
    const struct
    {
        int x, y;
        juce::Colour border;
    } corners[] = {
        { 0, 0, HVXPalette::grey5 }, { right, 0, HVXPalette::grey5 }, { 0, bottom, HVXPalette::grey7 }, { right, bottom, HVXPalette::grey7 }
    };

    for (const auto& corner : corners)
    {
        const auto pixel = shot.getPixelAt (corner.x, corner.y);
        SCOPED_TRACE (juce::String (corner.x) + ", " + juce::String (corner.y) + ": " + pixel.toDisplayString (false));
        EXPECT_FALSE (isNearlyWhite (pixel));
        EXPECT_LE (std::abs (pixel.getRed() - corner.border.getRed()), 24);
        EXPECT_LE (std::abs (pixel.getGreen() - corner.border.getGreen()), 24);
        EXPECT_LE (std::abs (pixel.getBlue() - corner.border.getBlue()), 24);
    }
}
} // namespace
