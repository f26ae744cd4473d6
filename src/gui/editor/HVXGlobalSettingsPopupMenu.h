#pragma once

#include "foundation/HVXGlobalSettingsTable.h"
#include "foundation/HVXLogFile.h"

#include "gui/editor/HVXGlobalSettingsPopupMenuBase.h"
#include "gui/foundation/HVXFileDialog.h"

#include <array>
#include <memory>

// The settings (gear) menu of the top bar: the panel's default sub-preset, the user's sub-preset
// folder, the manual and support pages, the log, the window size, the frame rate, OpenGL and, in
// developer-features mode, the developer section. Every preference it changes is a global setting,
// which this instance follows at once.
//
// The preset bar builds it once with buildItems and calls show on every click. Web pages are opened
// and folders revealed through the plug-in's own launchers (never through a shell). Message thread
// only.
class HVXGlobalSettingsPopupMenu : public HVXGlobalSettingsPopupMenuBase
{
public:
    static constexpr std::array<double, 11> windowScaleFactors { 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0 };
    static constexpr int numFrameRates = (int) HVXGlobalSettingsTable::frameRates.size();
    static constexpr int numLogLevels = (int) LogLevel::focus + 1;
    static constexpr double windowScaleTolerance = 0.01;

    explicit HVXGlobalSettingsPopupMenu (HVXProcessorInterface* processor);
    ~HVXGlobalSettingsPopupMenu() override;

    // Builds every entry, in menu order, for the panel's sub-preset kind and node.
    void buildItems (const juce::String& kind, int nodeId);

    // Refreshes the ticks and opens the menu at `target`; JUCE runs the chosen item's action after
    // the menu has closed. The call returns at once.
    void show (juce::Component* target);

    // The factory operations, one per feature.
    void addInitializeSubPresetItem (const juce::String& kind, int nodeId);
    juce::PopupMenu::Item _createShowUserPresetsItem (const juce::String& kind);
    juce::PopupMenu::Item _createViewManualItem();
    juce::PopupMenu::Item _createContactSupportItem();
    juce::PopupMenu::Item _createViewLogsItem();
    juce::PopupMenu::Item _createLogCrashReportsItem();
    juce::PopupMenu _createLogSettingsSubMenu();
    juce::PopupMenu::Item _createResizeUiItem (int index);
    juce::PopupMenu::Item _createFrameRateItem (int index);
    void addEnableOpenGLItem();
    void addDevStandaloneTestSampleItem();
    void addDevTakeScreenshotItem();
    void addDevResaveAllSubPresetsItem (const juce::String& kind, int nodeId);

    // "Initialize preset": loads the kind's default sub-preset into the node, or says why not.
    static void initializeSubPreset (HVXProcessorInterface* processor, const juce::String& kind, int nodeId);

    // The User folder's "DEFAULT.xml", whatever the case of its name; a non-existent file when
    // there is none.
    static juce::File findDefaultSubPreset (const juce::String& kind);

    // The text of a logger level: "Trace", "Debug", "Info", "Warning", "Error", "Focus".
    static juce::String logLevelText (int level);

    // The page of the product's manual.
    static juce::URL getManualPageUrl();

    // Where the test-sample chooser starts: the "audio" folder beside the developer's checkout
    // when the plug-in runs from one, else the documents folder.
    static juce::File findTestSampleStartFolder (const juce::File& pluginFile);

    // Whether the developer section's standalone entries belong in this menu.
    bool isStandaloneDevMode();

private:
    bool readFlag (const juce::Identifier& key);
    void toggleFlag (const juce::Identifier& key);

    // The component the menu last opened at: the dialogs its items open are centred on its window.
    juce::Component::SafePointer<juce::Component> menuTarget;
    std::unique_ptr<HVXFileDialog> testSampleChooser;

    JUCE_DECLARE_NON_COPYABLE (HVXGlobalSettingsPopupMenu)
};
