#pragma once

#include "gui/editor/HVXGlobalSettingsPopupMenu.h"
#include "gui/editor/HVXSubPresetBrowser.h"
#include "gui/editor/HVXTopBarNotificationButton.h"
#include "gui/editor/HVXTopBarRandomPresetButton.h"
#include "gui/editor/HVXTopBarSaveButton.h"
#include "gui/editor/HVXTopBarSettingsButton.h"
#include "gui/editor/HVXTopBarTooltipButton.h"
#include "gui/foundation/HVXCPUMeter.h"
#include "gui/foundation/HVXComponent.h"

#include <memory>

// The strip along the top of the effect panel: tooltip mode, the issue bell, the sub-preset browser
// (previous, the label with the loaded sub-preset's name that opens the sub-preset menu, next),
// save, random, the settings menu and the CPU meter. It serves one sub-preset kind (the panel's
// name) and one graph node; the label always shows that node's "SubPresetName".
//
// Message thread only.
class HVXEffectPanelPresetBar : public HVXComponent
{
public:
    static constexpr int buttonSize = 24;

    HVXEffectPanelPresetBar (HVXProcessorInterface* processor, const juce::String& subPresetKind, int nodeId);
    ~HVXEffectPanelPresetBar() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void messageReceived (const HVXMessage* message) override;

    // Shows the node's sub-preset name in title case; a label already showing it is left alone.
    void refreshPresetLabel();
    // Loads the previous (-1) or next (+1) sub-preset of the browsing order.
    void stepSubPreset (int direction);
    // Opens the sub-preset menu at the label; the choice is acted on after it closes.
    void showSubPresetMenu();
    void showSettingsMenu();

    // The menu the label opens, as it would be shown now.
    HVXSubPresetBrowser::Menu buildSubPresetMenu();

    // The x positions of the six separator lines for a bar of width w.
    static std::array<int, 6> separatorPositions (int width);

    const juce::String kind;
    const int subPresetNodeId;

    std::unique_ptr<HVXButton> previousButton;
    std::unique_ptr<HVXButton> nextButton;
    std::unique_ptr<HVXButton> presetLabel;
    std::unique_ptr<HVXTopBarSaveButton> saveButton;
    std::unique_ptr<HVXTopBarRandomPresetButton> randomButton;
    std::unique_ptr<HVXTopBarSettingsButton> settingsButton;
    std::unique_ptr<HVXTopBarTooltipButton> tooltipButton;
    std::unique_ptr<HVXGlobalSettingsPopupMenu> settingsMenu;
    std::unique_ptr<HVXTopBarNotificationButton> notificationButton;
    std::unique_ptr<HVXCPUMeter> cpuMeter;

private:
    void applyBarColours (HVXButton& button);
    void onSubPresetMenuClosed (const HVXSubPresetBrowser::Menu& menu, int chosenId);

    JUCE_DECLARE_NON_COPYABLE (HVXEffectPanelPresetBar)
};
