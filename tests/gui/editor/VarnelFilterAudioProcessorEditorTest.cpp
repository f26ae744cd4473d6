#include "gui/editor/VarnelFilterAudioProcessorEditor.h"

#include "foundation/HVXActionableIssueManager.h"
#include "foundation/HVXFolderRevealer.h"
#include "foundation/HVXIssueNotification.h"
#include "foundation/HVXIssueYesNo.h"
#include "foundation/HVXGlobalInfo.h"
#include "foundation/HVXMessageManager.h"
#include "gui/editor/HVXActionableIssueView.h"
#include "gui/editor/HVXMainView.h"
#include "gui/editor/HVXVarnelFilterView.h"
#include "support/ComponentRenderer.h"
#include "support/JuceTestEnvironment.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <regex>

using namespace varnel::test;

namespace
{
std::unique_ptr<VarnelFilterAudioProcessorEditor> openEditor (TestProcessor& processor)
{
    auto* editor = dynamic_cast<VarnelFilterAudioProcessorEditor*> (processor.createEditor());
    EXPECT_NE (editor, nullptr);
    return std::unique_ptr<VarnelFilterAudioProcessorEditor> (editor);
}

double storedScale (TestProcessor& processor)
{
    return (double) processor.getGlobalInfoObject().getProperty ("EDITOR_SCALE_FACTOR", 0.0);
}

TEST (EditorShell, ChoosesTheNearestScaleFactorThatFitsTheDisplay)
{
    using Area = std::optional<juce::Rectangle<int>>;
    const auto area = [] (int w, int h) { return Area (juce::Rectangle<int> (w, h)); };

    const struct
    {
        double target;
        Area userArea;
        double expected;
    } cases[] = {
        { 1.0, area (754, 454), 1.0 },
        { 1.0, area (753, 454), 0.9 },
        { 2.0, area (1280, 680), 1.25 },
        { 2.0, area (1366, 728), 1.5 },
        { 1.175, area (1920, 1080), 1.1 }, // a tie keeps the smaller entry
        { 1.0, area (300, 200), 0.5 },     // nothing fits
        { 3.0, std::nullopt, 2.0 },        // no display: up to 2 fits
        { 0.52, std::nullopt, 0.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.target);
        EXPECT_DOUBLE_EQ (HVXEditorBase::nearestFittingScaleFactorFor (c.target, c.userArea, 746, 431), c.expected);
    }
}

// The first size truncates, later sizes round; the stored factor follows the width.
TEST (EditorShell, OpensAtTheStoredScaleAndKeepsTheFactorInStepWithItsWidth)
{
    TestProcessor processor;
    processor.getGlobalInfoObject().setProperty ("EDITOR_SCALE_FACTOR", 1.1);

    auto editor = openEditor (processor);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (820, 474));
    EXPECT_DOUBLE_EQ (storedScale (processor), 820.0 / 746.0);

    processor.getGlobalInfoObject().setProperty ("EDITOR_SCALE_FACTOR", 1.1);
    processor.getMessageManagerObject().postMessage ("EDITOR_SCALE_FACTOR_CHANGED");
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (821, 474));

    // The main view keeps its native size and is scaled as a whole.
    auto& mainView = editor->getMainView();
    EXPECT_EQ (mainView.getBounds(), juce::Rectangle<int> (746, 431));
    EXPECT_NEAR (mainView.getTransform().mat00, 821.0 / 746.0, 1.0e-6);

    // Host and corner resizing keep the shape and the limits.
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 373);
    EXPECT_EQ (constrainer->getMinimumHeight(), 216);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2984);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1724);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 746.0 / 431.0);
}

// The window leaves out of a parent's painting what an opaque child covers, but not below a
// transformed child, and the face lies below the scaled main view: the editor leaves out what
// opaque views inside it cover itself, so that a frame that repaints one of them does not paint the
// editor's ground there too. An opaque view that paints nothing shows that: nothing is painted there.
TEST (EditorShell, LeavesOutOfItsGroundWhatOpaqueViewsBelowItsScaleCover)
{
    TestProcessor processor;
    processor.getGlobalInfoObject().setProperty ("EDITOR_SCALE_FACTOR", 2.0);
    auto editor = openEditor (processor);
    ASSERT_NEAR (editor->getMainView().getTransform().mat00, 2.0, 1.0e-6);

    PaintedComponent paintsNothing (40, 30, [] (juce::Graphics&) {});
    paintsNothing.setOpaque (true);
    paintsNothing.setTopLeftPosition (600, 300);
    editor->getMainView().effectPanel->addAndMakeVisible (paintsNothing);

    const auto picture = renderComponent (*editor, 1.0f);
    EXPECT_EQ (pixelAt (picture, 1.0f, 1220.0f, 620.0f), juce::Colours::black);

    // Around it the face is painted as ever.
    EXPECT_NE (pixelAt (picture, 1.0f, 1180.0f, 580.0f), juce::Colours::black);
}

// A factor the editor stored from its width opens it at that width again, opening after opening,
// though the factor times 746 falls a hair short of it in doubles for some widths.
TEST (EditorShell, ReopensAtTheWidthItStored)
{
    TestProcessor processor;

    for (const int width : { 436, 454, 747, 783, 872, 820 })
    {
        SCOPED_TRACE (width);
        processor.getGlobalInfoObject().setProperty ("EDITOR_SCALE_FACTOR", width / 746.0);

        for (int opening = 0; opening < 3; ++opening)
            EXPECT_EQ (openEditor (processor)->getWidth(), width);
    }
}

// A stored factor that is no size (not a finite number, or beyond what the editor can be dragged
// to: 0.5 to 4) never sizes the window: the editor takes the size it takes when no factor is
// stored, at its opening and when told that the factor changed. A size dragged past the menu's
// largest choice, inside that range, is read back. (An editor opening at a size larger than the
// screen takes the nearest one that fits, so the open editor shows what was read.)
TEST (EditorShell, AStoredFactorThatIsNoSizeGivesTheFittingSize)
{
    TestProcessor processor;
    auto& settings = processor.getGlobalInfoObject();
    const auto settingsFile = settings.getSettingsFile();
    const auto store = [&] (const juce::String& attributes) {
        return settingsFile.replaceWithText ("<GLOBAL_INFO " + attributes + "/>");
    };
    const auto announce = [&] { processor.getMessageManagerObject().postMessage ("EDITOR_SCALE_FACTOR_CHANGED"); };

    settings.getValueTree().removeProperty ("EDITOR_SCALE_FACTOR", nullptr);
    ASSERT_TRUE (store ({}));
    const auto fitting = openEditor (processor)->getBounds();

    // The open editor's fitting size (later sizes round where the first one truncates).
    const auto editor = openEditor (processor);
    ASSERT_TRUE (store ({}));
    settings.load();
    announce();
    const auto fittingWhenOpen = editor->getBounds();

    const struct
    {
        const char* text;
        std::optional<juce::Rectangle<int>> size; // none: the fitting size
    } cases[] = {
        { "nan", std::nullopt },
        { "1e308", std::nullopt },
        { "-inf", std::nullopt },
        { "0", std::nullopt },
        { "4.5", std::nullopt },
        { "0.1", std::nullopt },
        { "3.125", juce::Rectangle<int> (2331, 1347) }, // 746 by 431 times 3.125, rounded
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto stored = juce::String ("EDITOR_SCALE_FACTOR=\"") + c.text + "\"";

        ASSERT_TRUE (store (stored));
        settings.load();
        announce();
        EXPECT_EQ (editor->getBounds(), c.size.value_or (fittingWhenOpen));

        if (! c.size.has_value())
        {
            ASSERT_TRUE (store (stored));
            EXPECT_EQ (openEditor (processor)->getBounds(), fitting);
        }
    }
}

// The editor's first size on each screen the build runs the first-opening tests on: the factor
// nearest 1 that fits (0.9 gives 671.4 by 387.9, 0.8 gives 596.8 by 344.8), truncated.
struct FirstSize
{
    int screenWidth, screenHeight, width, height;
};

constexpr FirstSize firstSizes[] = {
    { 1920, 1080, 746, 431 },
    { 753, 454, 671, 387 },
    { 640, 480, 596, 344 },
};

// The first size on the screen the test runs on, or none; running on another screen than the one
// the build asked for (VARNEL_EXPECTED_SCREEN) fails the test.
const FirstSize* firstSizeOnThisScreen()
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();

    if (display == nullptr)
    {
        ADD_FAILURE() << "no display";
        return nullptr;
    }

    const auto screen = display->userArea;
    const auto screenName = juce::String (screen.getWidth()) + "x" + juce::String (screen.getHeight());

    if (const auto* expected = std::getenv ("VARNEL_EXPECTED_SCREEN"); expected != nullptr && screenName != juce::String (expected))
    {
        ADD_FAILURE() << "the test runs on a screen of " << screenName << ", not " << expected;
        return nullptr;
    }

    for (const auto& size : firstSizes)
        if (size.screenWidth == screen.getWidth() && size.screenHeight == screen.getHeight())
            return &size;

    return nullptr;
}

// A first opening with no stored factor on the screen the test runs on: the factor nearest 1 that
// fits, stored before anything sizes the editor, then the size truncated from it. The build runs
// this test also on the two small screens below (VARNEL_EXPECTED_SCREEN names the one it asked for).
TEST (EditorShell, AFirstOpeningFitsTheScreen)
{
    const auto* found = firstSizeOnThisScreen();

    if (found == nullptr)
        GTEST_SKIP() << "no first size known for this screen";

    TestProcessor processor;
    processor.getGlobalInfoObject().getValueTree().removeProperty ("EDITOR_SCALE_FACTOR", nullptr);

    auto editor = openEditor (processor);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (found->width, found->height));
    EXPECT_DOUBLE_EQ (storedScale (processor), found->width / 746.0);
    EXPECT_NEAR (editor->getMainView().getTransform().mat00, found->width / 746.0, 1.0e-6);
}

// The standalone application's window, as the application opens it, over a temporary data root
// and without requests leaving the machine; the wrapper makes the processor itself.
class StandaloneWindowUnderTest : private detail::TestProcessorDataRoot
{
public:
    StandaloneWindowUnderTest()
        : detail::TestProcessorDataRoot (nullptr, StartUpRequests::leftOut)
    {
        window = std::make_unique<juce::StandaloneFilterWindow> ("Varnel Filter", juce::Colours::black, nullptr, false);
        window->setVisible (true);
        pumpMessages (200);
    }

    ~StandaloneWindowUnderTest()
    {
        window.reset();
        pumpMessages (50);
        // The wrapper marks the process as a standalone application while it makes the processor.
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Undefined;
    }

    std::unique_ptr<juce::StandaloneFilterWindow> window;
};

// The standalone application's first opening on the same screens: the editor in its window has the
// plug-in's first size, the first layout of the window stores no scale of its own, and the whole
// window, frame and title bar included, lies on the screen. The build runs this on the two small
// screens, each its own.
TEST (EditorShell, TheStandalonesFirstOpeningHasThePluginsSizeAndFitsTheScreen)
{
    const auto* found = firstSizeOnThisScreen();

    if (found == nullptr)
        GTEST_SKIP() << "no first size known for this screen";

    StandaloneWindowUnderTest standalone;
    auto& window = *standalone.window;
    auto* processor = window.getAudioProcessor();
    ASSERT_NE (processor, nullptr);
    auto* editor = dynamic_cast<VarnelFilterAudioProcessorEditor*> (processor->getActiveEditor());
    ASSERT_NE (editor, nullptr);

    EXPECT_EQ (editor->getBounds().getWidth(), found->width);
    EXPECT_EQ (editor->getBounds().getHeight(), found->height);
    EXPECT_NEAR (editor->getMainView().getTransform().mat00, found->width / 746.0, 1.0e-6);

    auto& settings = dynamic_cast<HVXProcessorInterface&> (*processor).getGlobalInfo()->getValueTree();
    EXPECT_DOUBLE_EQ ((double) settings.getProperty ("EDITOR_SCALE_FACTOR"), found->width / 746.0);

    auto frame = window.getScreenBounds();

    if (auto* peer = window.getPeer())
        if (const auto border = peer->getFrameSizeIfPresent())
            frame = border->addedTo (frame);

    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_TRUE (screen.contains (frame)) << frame.toString() << " on " << screen.toString();

    // The window holds the editor whole, below its title bar (and the wrapper's notice).
    EXPECT_TRUE (window.getScreenBounds().contains (editor->getScreenBounds())) << editor->getScreenBounds().toString();
}

// The main view: the filter face at the back, bound to node 3 with its bar and meters; the issue
// view in front, hidden while nothing waits.
TEST (EditorShell, HoldsTheFilterFaceBehindTheIssueView)
{
    TestProcessor processor;
    auto editor = openEditor (processor);
    auto& mainView = editor->getMainView();

    // Back to front: the panel (behind it only its own drop shadow), the issue view last.
    const int count = mainView.getNumChildComponents();
    const int panelIndex = mainView.getIndexOfChildComponent (mainView.effectPanel.get());
    EXPECT_LE (panelIndex, 1);
    EXPECT_EQ (mainView.getChildComponent (count - 1), mainView.issueView.get());

    for (int i = 0; i < panelIndex; ++i)
        EXPECT_NE (dynamic_cast<HVXComponentShadow*> (mainView.getChildComponent (i)), nullptr);
    EXPECT_FALSE (mainView.issueView->isVisible());
    EXPECT_EQ (mainView.effectPanel->nodeId, 3);
    EXPECT_NE (mainView.effectPanel->getPresetBar(), nullptr);
    EXPECT_EQ (mainView.effectPanel->getBounds(), juce::Rectangle<int> (746, 431));
    EXPECT_EQ (mainView.issueView->getBounds(), juce::Rectangle<int> (746, 431));
    EXPECT_EQ (mainView.effectPanel->outputMeter->nodeId, 3);
    EXPECT_TRUE (mainView.effectPanel->outputMeter->isOutput);
}

TEST (EditorShell, TooltipsFollowTooltipMode)
{
    TestProcessor processor;
    processor.getGlobalInfoObject().setProperty ("TOOLTIP_STATE", false);
    auto editor = openEditor (processor);

    juce::Label tipped;
    tipped.setTooltip ("tip");
    EXPECT_FALSE (editor->getTooltipWindow().tooltipsEnabled);
    EXPECT_TRUE (editor->getTooltipWindow().getTipFor (tipped).isEmpty());

    processor.getGlobalInfoObject().setProperty ("TOOLTIP_STATE", true);
    processor.getMessageManagerObject().postMessage ("TOOLTIP_STATE_CHANGED");
    EXPECT_TRUE (editor->getTooltipWindow().tooltipsEnabled);
}

TEST (EditorShell, SwitchesOpenGLOnAndOffInAWindow)
{
    TestProcessor processor;
    auto editor = openEditor (processor);
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);

    for (const bool on : { true, false, true, false })
    {
        processor.getGlobalInfoObject().setProperty ("ENABLE_OPEN_GL", on);
        processor.getMessageManagerObject().postMessage ("ENABLE_OPEN_GL_CHANGED");
        pumpMessages (50);
        EXPECT_EQ (editor->getOpenGLContext().getTargetComponent() == editor.get(), on);
    }
}

TEST (EditorShell, SharesOneLookAndFeelAmongOpenEditors)
{
    TestProcessor first;
    TestProcessor second (first.getTempDataRoot());
    auto a = openEditor (first);
    auto b = openEditor (second);

    EXPECT_EQ (&a->getSharedLookAndFeel(), &b->getSharedLookAndFeel());
    EXPECT_EQ (&juce::Desktop::getInstance().getDefaultLookAndFeel(), &a->getSharedLookAndFeel());

    a.reset();
    EXPECT_EQ (&juce::Desktop::getInstance().getDefaultLookAndFeel(), &b->getSharedLookAndFeel());
    b.reset();
    EXPECT_EQ (dynamic_cast<HVXLookAndFeel*> (&juce::Desktop::getInstance().getDefaultLookAndFeel()), nullptr);
}

TEST (EditorShell, ClosingRemovesTheQuestionsAndKeepsTheNotices)
{
    TestProcessor processor;
    auto& issues = processor.getActionableIssueManagerObject();
    const auto notice = std::make_shared<HVXIssues::Notification> (&processor, "Notice", "Stays.");
    const auto question = std::make_shared<HVXIssues::YesNo> (
        &processor, "Question", "Goes.", "Really?", [] {}, nullptr,
        "Yes", "No");
    issues.addIssue (notice, false, false);
    issues.addIssue (question, false, false);

    openEditor (processor).reset();

    EXPECT_EQ (issues.getNumIssues(), 1);
    EXPECT_TRUE (issues.containsIssue (notice));
    EXPECT_FALSE (issues.containsIssue (question));
}

// The developer screenshot: twice the editor's size, on a desktop folder made when missing, under
// a name every file system accepts, shown in the file browser.
TEST (EditorShell, SavesAScreenshotAtTwiceItsSizeOnTheDesktop)
{
    TestProcessor processor;
    const auto home = processor.getTempDataRoot().getRoot().getChildFile ("home");
    ASSERT_TRUE (home.createDirectory());
    const juce::String previousHome = juce::String::fromUTF8 (std::getenv ("HOME"));
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    juce::Array<juce::File> revealed;
    HVXFolderRevealer::ScopedOverride recorder ([&] (const juce::File& file) { revealed.add (file); });

    {
        auto editor = openEditor (processor);
        processor.getMessageManagerObject().postMessage ("TAKE_UI_SCREENSHOT");
    }

    setenv ("HOME", previousHome.toRawUTF8(), 1);

    ASSERT_EQ (revealed.size(), 1);
    const auto file = revealed[0];
    EXPECT_TRUE (file.isAChildOf (home));
    EXPECT_TRUE (std::regex_match (file.getFileName().toStdString(),
                                   std::regex ("Varnel Filter \\d{4}-\\d{2}-\\d{2} \\d{2}-\\d{2}-\\d{2}\\.png")))
        << file.getFileName();
    EXPECT_FALSE (file.getFileName().containsChar (':'));

    const auto image = juce::ImageFileFormat::loadFrom (file);
    EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (1492, 862));

    // Kept with the test renders, to look at.
    EXPECT_TRUE (file.copyFileTo (renderFolder().getChildFile ("editor-screenshot.png")));
}
} // namespace
