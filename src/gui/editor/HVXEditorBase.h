#pragma once

#include "foundation/HVXGlobalSettingsValues.h"
#include "foundation/HVXMessageListener.h"
#include "foundation/HVXProcessorAccess.h"
#include "gui/editor/HVXEditorConstrainer.h"
#include "gui/editor/HVXTooltipWindow.h"
#include "gui/foundation/HVXEditorBaseInterface.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include <array>
#include <memory>
#include <optional>

class HVXLookAndFeel;

// What every product's editor window shares: a native size scaled as a whole by a factor kept in
// the global settings (chosen from a table so that the window fits its screen), host and corner
// resizing within a fixed aspect ratio, one look-and-feel for all open editors of the process, the
// tooltip window with its shadow, optional OpenGL drawing and, for developers, a screenshot.
//
// Message thread only; the processor and its managers outlive it.
class HVXEditorBase : public juce::AudioProcessorEditor,
                      public HVXProcessorAccess,
                      public juce::DragAndDropContainer,
                      public HVXMessageListener,
                      public HVXEditorBaseInterface
{
public:
    static constexpr std::array<double, 11> scaleFactors { 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0 };
    // The resize limits: the range of scale factors the settings keep.
    static constexpr double smallestScale = HVXGlobalSettingsValues::minEditorScaleFactor;
    static constexpr double largestScale = HVXGlobalSettingsValues::maxEditorScaleFactor;
    static constexpr double largestScaleWithoutDisplay = 2.0;
    static constexpr double usableWidthShare = 0.99;
    static constexpr double usableHeightShare = 0.95;
    static constexpr size_t openGLImageCacheBytes = 0x4000000;
    static constexpr float screenshotScale = 2.0f;

    HVXEditorBase (juce::AudioProcessor& processor, HVXProcessorInterface* processorInterface);
    ~HVXEditorBase() override;

    // The stored "EDITOR_SCALE_FACTOR"; a first call without one, or with one that is no size,
    // stores the fitting factor nearest 1.
    double getEditorScaleFactor() const override;

    // The table's entry nearest `target` that fits the editor's display (ties keep the smaller
    // one; without a display every entry up to 2 fits; when none fits, 0.5).
    double nearestFittingScaleFactor (double target) const;

    // The same choice for a display's user area (none: no display known) and a native size.
    static double nearestFittingScaleFactorFor (double target, std::optional<juce::Rectangle<int>> userArea,
                                                int width, int height);

    // The native size times the stored factor, without the fit test.
    void applyStoredScale();

    void updateTooltipState();
    void updateOpenGLAttachment();

    // A PNG of the editor at twice its size on the desktop, shown in the file browser.
    void takeScreenshot();

    // The screenshot's file for a moment: the product name, then "YYYY-MM-DD HH-MM-SS.png", on the
    // desktop; a name every file system accepts.
    static juce::File screenshotFileFor (const juce::String& productName, juce::Time moment);

    void parentHierarchyChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void messageReceived (const HVXMessage* message) override;

    int getNativeWidth() const noexcept { return nativeWidth; }
    int getNativeHeight() const noexcept { return nativeHeight; }
    HVXTooltipWindow& getTooltipWindow() noexcept { return *tooltipWindow; }
    juce::OpenGLContext& getOpenGLContext() noexcept { return openGLContext; }
    HVXLookAndFeel& getSharedLookAndFeel() const noexcept { return *lookAndFeel; }

protected:
    // Fixes the native size and the resize limits; the product editor calls it once, then
    // applyFirstSize.
    void setNativeSize (int width, int height);

    // The window's first size: the stored factor (truncated), then, when that does not fit the
    // display, the nearest fitting factor.
    void applyFirstSize();

private:
    static std::shared_ptr<HVXLookAndFeel> acquireSharedLookAndFeel();
    void keepStandaloneWindowOnScreen();
    const juce::Displays::Display* findDisplay() const;
    void storeScaleFactor (double factor) const;

    int nativeWidth = 0;
    int nativeHeight = 0;
    HVXEditorConstrainer editorConstrainer;
    std::shared_ptr<HVXLookAndFeel> lookAndFeel;
    std::unique_ptr<HVXTooltipWindow> tooltipWindow;
    std::unique_ptr<juce::DropShadower> tooltipShadower;
    juce::OpenGLContext openGLContext;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXEditorBase)
};
