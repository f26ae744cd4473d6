#include "gui/editor/HVXEditorBase.h"

#include "foundation/HVXGlobalSettingsTable.h"
#include "foundation/HVXActionableIssueManagerInterface.h"
#include "foundation/HVXFolderRevealer.h"
#include "foundation/HVXGlobalInfoInterface.h"
#include "foundation/HVXMessage.h"
#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSharedVocabulary.h"
#include "gui/foundation/HVXLookAndFeel.h"
#include "gui/foundation/HVXPalette.h"
#include "gui/foundation/HVXWindowPlacement.h"

#include <cmath>
#include <limits>

namespace
{
const juce::DropShadow tooltipShadow { juce::Colour (0x66000000), 10, { 0, 2 } };
constexpr int screenshotStreamBuffer = 16384;

// JUCE's roundToIntAccurate: a hair above the value, then rounded, so 932.5 - 1e-13 gives 933.
int roundAccurately (double value)
{
    return juce::roundToIntAccurate (value);
}

// Truncation that forgives the last bits of a double: a factor stored from a width (747 / 746)
// times the native width falls a hair short of that width (746.9999999999999), and plain
// truncation would open the editor a pixel narrower at every opening.
constexpr double truncationSlack = 1.0e-9;

int truncateAccurately (double value)
{
    return (int) (value + truncationSlack);
}

std::weak_ptr<HVXLookAndFeel> sharedLookAndFeel;
juce::SpinLock sharedLookAndFeelLock;

// Leaves out of the editor's own painting what the opaque components inside `parent` cover, as
// far as they show inside `shown` (in the editor's coordinates): the window leaves out what opaque
// children cover, but not below a transformed child, and the whole face lies below the scaled main
// view.
void excludeOpaqueDescendants (const juce::Component& editor, const juce::Component& parent,
                               juce::Rectangle<float> shown, juce::Graphics& g)
{
    for (const auto* child : parent.getChildren())
    {
        if (! child->isVisible())
            continue;

        const auto area = editor.getLocalArea (child, child->getLocalBounds().toFloat()).getIntersection (shown);

        if (area.isEmpty())
            continue;

        if (child->isOpaque() && child->getAlpha() >= 1.0f)
            g.excludeClipRegion (juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (area.getX()), (int) std::ceil (area.getY()),
                                                                           (int) std::floor (area.getRight()),
                                                                           (int) std::floor (area.getBottom())));
        else
            excludeOpaqueDescendants (editor, *child, area, g);
    }
}
} // namespace

std::shared_ptr<HVXLookAndFeel> HVXEditorBase::acquireSharedLookAndFeel()
{
    const juce::SpinLock::ScopedLockType lock (sharedLookAndFeelLock);

    if (auto existing = sharedLookAndFeel.lock())
        return existing;

    auto created = std::make_shared<HVXLookAndFeel>();
    sharedLookAndFeel = created;
    return created;
}

HVXEditorBase::HVXEditorBase (juce::AudioProcessor& processor, HVXProcessorInterface* processorInterface)
    : juce::AudioProcessorEditor (processor),
      HVXProcessorAccess (processorInterface),
      HVXMessageListener (processorInterface),
      lookAndFeel (acquireSharedLookAndFeel())
{
    tooltipWindow = std::make_unique<HVXTooltipWindow> (this);
    tooltipWindow->tooltipsEnabled = false;
    tooltipShadower = std::make_unique<juce::DropShadower> (tooltipShadow);

    if (auto* settings = processorInterface != nullptr ? processorInterface->getGlobalInfo() : nullptr)
        settings->load();

    setOpaque (true);
    setResizable (true, true);

    lookAndFeel->processor = processorInterface;
    juce::Desktop::getInstance().setDefaultLookAndFeel (lookAndFeel.get());

    for (const auto& name : { MessageNames::tooltipStateChanged, MessageNames::presetLoadFinished,
                              MessageNames::editorScaleFactorChanged, MessageNames::enableOpenGLChanged,
                              MessageNames::takeUiScreenshot })
        subscribe (name);

    tooltipShadower->setOwner (tooltipWindow.get());
    updateTooltipState();
}

HVXEditorBase::~HVXEditorBase()
{
    // Questions belong to the window that asked them; notices stay for the next opening.
    if (auto* issues = processorInterface != nullptr ? processorInterface->getActionableIssueManager() : nullptr)
        issues->removeYesNoIssues();

    openGLContext.detach();
    tooltipShadower.reset();
    tooltipWindow.reset();

    // JUCE asserts when a look-and-feel goes while it is still the desktop's default.
    const juce::SpinLock::ScopedLockType lock (sharedLookAndFeelLock);

    if (lookAndFeel.use_count() == 1 && &juce::Desktop::getInstance().getDefaultLookAndFeel() == lookAndFeel.get())
        juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);

    lookAndFeel.reset();
}

//==============================================================================
void HVXEditorBase::setNativeSize (int width, int height)
{
    // The native size comes first: every factor computed from here on (the first one stored among
    // them) is computed with it.
    nativeWidth = width;
    nativeHeight = height;

    // The limits go to the constrainer itself: JUCE's setResizeLimits would resize the still empty
    // editor to the smallest size at once, and that size would be stored as the user's scale
    // before the first size is set.
    editorConstrainer.setSizeLimits (roundAccurately (width * smallestScale), roundAccurately (height * smallestScale),
                                     (int) (width * largestScale), (int) (height * largestScale));
    editorConstrainer.setFixedAspectRatio ((double) width / (double) height);
    setConstrainer (&editorConstrainer);
}

void HVXEditorBase::applyFirstSize()
{
    const double scale = getEditorScaleFactor();
    setSize (truncateAccurately (nativeWidth * scale), truncateAccurately (nativeHeight * scale));

    const auto* display = findDisplay();

    if (display == nullptr)
        return;

    const auto area = display->userArea;

    if (getWidth() > usableWidthShare * area.getWidth() || getHeight() > usableHeightShare * area.getHeight())
    {
        const double fitting = nearestFittingScaleFactor (getEditorScaleFactor());
        setSize (roundAccurately (nativeWidth * fitting), roundAccurately (nativeHeight * fitting));
    }
}

const juce::Displays::Display* HVXEditorBase::findDisplay() const
{
    return juce::Desktop::getInstance().getDisplays().getDisplayForPoint (getScreenBounds().getCentre());
}

double HVXEditorBase::nearestFittingScaleFactor (double target) const
{
    const auto* display = findDisplay();
    return nearestFittingScaleFactorFor (target, display != nullptr ? std::optional (display->userArea) : std::nullopt,
                                         nativeWidth, nativeHeight);
}

double HVXEditorBase::nearestFittingScaleFactorFor (double target, std::optional<juce::Rectangle<int>> userArea,
                                                    int width, int height)
{
    double bestDistance = std::numeric_limits<double>::max();
    size_t chosen = 0;

    for (size_t i = 0; i < scaleFactors.size(); ++i)
    {
        const double entry = scaleFactors[i];
        const double distance = std::abs (target - entry);

        if (distance >= bestDistance)
            continue;

        double limit = juce::jmin (entry, largestScaleWithoutDisplay);

        if (userArea.has_value() && width > 0 && height > 0)
            limit = juce::jmin (entry, usableWidthShare * userArea->getWidth() / width,
                                usableHeightShare * userArea->getHeight() / height);

        // The limit never exceeds the entry: an entry fits when the limit did not cut it.
        if (! (limit < entry))
        {
            chosen = i;
            bestDistance = distance;
        }
    }

    return scaleFactors[chosen];
}

double HVXEditorBase::getEditorScaleFactor() const
{
    auto* settings = processorInterface != nullptr ? processorInterface->getGlobalInfo() : nullptr;

    if (settings == nullptr)
        return 1.0;

    // A missing factor reads as 0, which is no size either; so is an edited "nan" or "1e308". The
    // editor then stores and takes its fitting size, as at its first opening.
    if (const auto stored = HVXGlobalSettingsValues::readScaleFactor (HVXGlobalSettingsTable::read (settings, GlobalSettingsKeys::editorScaleFactor)))
        return *stored;

    const auto fitting = nearestFittingScaleFactor (1.0);
    settings->setProperty (GlobalSettingsKeys::editorScaleFactor, fitting);
    return fitting;
}

void HVXEditorBase::storeScaleFactor (double factor) const
{
    if (auto* settings = processorInterface != nullptr ? processorInterface->getGlobalInfo() : nullptr)
        settings->setProperty (GlobalSettingsKeys::editorScaleFactor, factor);
}

void HVXEditorBase::applyStoredScale()
{
    const double scale = getEditorScaleFactor();
    setSize (roundAccurately (nativeWidth * scale), roundAccurately (nativeHeight * scale));
}

//==============================================================================
void HVXEditorBase::updateTooltipState()
{
    auto* settings = processorInterface != nullptr ? processorInterface->getGlobalInfo() : nullptr;
    tooltipWindow->tooltipsEnabled = (bool) HVXGlobalSettingsTable::read (settings, GlobalSettingsKeys::tooltipState);
}

void HVXEditorBase::updateOpenGLAttachment()
{
    auto* peer = getPeer();

    if (peer == nullptr)
        return;

    peer->setCurrentRenderingEngine (0);

    auto* settings = processorInterface != nullptr ? processorInterface->getGlobalInfo() : nullptr;
    const bool useOpenGL = (bool) HVXGlobalSettingsTable::read (settings, GlobalSettingsKeys::enableOpenGl);

    if (! useOpenGL)
    {
        openGLContext.detach();
        return;
    }

    openGLContext.setImageCacheSize (openGLImageCacheBytes);

    if (openGLContext.getTargetComponent() != this)
        openGLContext.attachTo (*this);
}

//==============================================================================
juce::File HVXEditorBase::screenshotFileFor (const juce::String& productName, juce::Time moment)
{
    return juce::File::getSpecialLocation (juce::File::userDesktopDirectory)
        .getChildFile (productName + " " + moment.formatted ("%Y-%m-%d %H-%M-%S") + ".png");
}

void HVXEditorBase::takeScreenshot()
{
    const auto image = createComponentSnapshot (getLocalBounds(), true, screenshotScale);
    const auto file = screenshotFileFor (processor.getName(), juce::Time::getCurrentTime());

    // A headless desktop often has no desktop folder yet; the picture would be lost without a word.
    file.getParentDirectory().createDirectory();
    file.deleteFile();

    if (auto* format = juce::ImageFileFormat::findImageFormatForFileExtension (file))
    {
        juce::FileOutputStream stream (file, screenshotStreamBuffer);

        if (stream.openedOk())
            format->writeImageToStream (image, stream);
    }

    if (file.existsAsFile())
        HVXFolderRevealer::reveal (file);
}

//==============================================================================
void HVXEditorBase::parentHierarchyChanged()
{
    updateOpenGLAttachment();
    keepStandaloneWindowOnScreen();
}

void HVXEditorBase::keepStandaloneWindowOnScreen()
{
    // JUCE's standalone window centres itself on the screen and only then gives itself a resizable
    // border, which makes it larger to the right and below: on a small screen its bottom then hangs
    // off. Once it is on the desktop (this runs then), it is moved back onto the screen.
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return;

    if (auto* window = getTopLevelComponent(); window != this && window->isOnDesktop())
        HVXWindowPlacement::moveOntoScreen (*window);
}

void HVXEditorBase::paint (juce::Graphics& g)
{
    // Only what this paint reaches: a frame's repaint of one view walks only that view's branch.
    excludeOpaqueDescendants (*this, *this, g.getClipBounds().toFloat(), g);
    g.fillAll (HVXPalette::grey10);
}

void HVXEditorBase::resized()
{
    if (nativeWidth > 0)
        storeScaleFactor ((double) getWidth() / (double) nativeWidth);
}

void HVXEditorBase::messageReceived (const HVXMessage* message)
{
    if (message == nullptr)
        return;

    const auto& name = message->name;

    if (name == MessageNames::tooltipStateChanged)
        updateTooltipState();

    if (name == MessageNames::presetLoadFinished)
        applyStoredScale();

    if (name == MessageNames::editorScaleFactorChanged)
        applyStoredScale();

    if (name == MessageNames::enableOpenGLChanged)
        updateOpenGLAttachment();

    if (name == MessageNames::takeUiScreenshot)
        takeScreenshot();
}
