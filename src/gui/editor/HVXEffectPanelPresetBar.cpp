/*
 * Builds the bar's child controls, lays them out around a stretching label and keeps that label in
 * step with the node's sub-preset. The constructor wires the clicks and subscribes to the load and
 * save messages; each of these makes the label read the name from the node again. The label's text
 * is more than display: stepping and the sub-preset menu pass it to the browser as the current
 * name. Menus open asynchronously, so the choice comes back later through a callback that first
 * checks that the bar still exists.
 */
#include "gui/editor/HVXEffectPanelPresetBar.h"

#include "gui/controls/HVXButtonLookTable.h"
#include "HVXAssets.h"
#include "foundation/HVXDataFolders.h"
#include "foundation/HVXSharedVocabulary.h"
#include "foundation/HVXTextHelpers.h"
#include "gui/editor/HVXRandomSubPreset.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"

namespace
{

// The left group counts from the left edge, the FromRight values from the right edge to a button's
// left side. Buttons are 24 wide and sit 2 pixels clear of the separators: save covers w - 254 to
// w - 230, between the lines at w - 256 and w - 228. A change here has to be matched in
// separatorPositions.
constexpr int tooltipX = 174;
constexpr int notificationX = 230;
constexpr int previousX = 258;
constexpr int nextFromRight = 282;
constexpr int saveFromRight = 254;
constexpr int randomFromRight = 226;
constexpr int settingsFromRight = 198;
constexpr int cpuMeterGap = 16;
constexpr int cpuMeterY = 6;
constexpr int cpuMeterWidth = 64;
constexpr int cpuMeterHeight = 16;
constexpr int separatorLength = 16;
} // namespace

HVXEffectPanelPresetBar::HVXEffectPanelPresetBar (HVXProcessorInterface* processor, const juce::String& subPresetKind,
                                                  int nodeId)
    : HVXComponent (processor),
      kind (subPresetKind),
      subPresetNodeId (nodeId)
{
    saveButton = std::make_unique<HVXTopBarSaveButton> (processor);
    saveButton->setSubPresetTarget (kind, subPresetNodeId);
    applyBarColours (*saveButton);
    addAndMakeVisible (*saveButton);

    presetLabel = std::make_unique<HVXButton> (processor);
    presetLabel->setStyle (HVXButtonLookTable::textOne);
    presetLabel->getStyle().font = HVXFonts::text12();
    applyBarColours (*presetLabel);
    presetLabel->setClickingTogglesState (false);
    presetLabel->setTooltip ("Current Preset");
    // Needs presetLabel to exist already, since it compares with and sets the button's text.
    refreshPresetLabel();
    addAndMakeVisible (*presetLabel);
    presetLabel->onClick = [this] { showSubPresetMenu(); };

    randomButton = std::make_unique<HVXTopBarRandomPresetButton> (processor);
    randomButton->setSubPresetTarget (kind, subPresetNodeId);
    applyBarColours (*randomButton);
    addAndMakeVisible (*randomButton);

    // Both arrows differ only in icon, tooltip and direction. The direction is captured by value,
    // because the click comes long after this lambda has returned; the parent only refers to the
    // arrow, and the returned pointer owns it.
    const auto makeArrow = [this, processor] (const char* svg, int svgSize, const char* tooltip, int direction) {
        auto arrow = std::make_unique<HVXButton> (processor);
        arrow->setStyle (HVXButtonLookTable::flatSvg);
        arrow->getStyle().icon.setSvgData (svg, (size_t) svgSize);
        applyBarColours (*arrow);
        arrow->setClickingTogglesState (false);
        arrow->setTooltip (tooltip);
        addAndMakeVisible (*arrow);
        arrow->onClick = [this, direction] { stepSubPreset (direction); };
        return arrow;
    };

    previousButton = makeArrow (HVXAssets::arrowPrevious_svg, HVXAssets::arrowPrevious_svgSize, "Previous Preset", -1);
    nextButton = makeArrow (HVXAssets::arrowNext_svg, HVXAssets::arrowNext_svgSize, "Next Preset", +1);

    notificationButton = std::make_unique<HVXTopBarNotificationButton> (processor);
    applyBarColours (*notificationButton);
    addAndMakeVisible (*notificationButton);

    cpuMeter = std::make_unique<HVXCPUMeter> (processor);
    addAndMakeVisible (*cpuMeter);

    tooltipButton = std::make_unique<HVXTopBarTooltipButton> (processor);
    applyBarColours (*tooltipButton);
    addAndMakeVisible (*tooltipButton);

    settingsButton = std::make_unique<HVXTopBarSettingsButton> (processor);
    applyBarColours (*settingsButton);
    settingsButton->onClick = [this] { showSettingsMenu(); };
    addAndMakeVisible (*settingsButton);

    settingsMenu = std::make_unique<HVXGlobalSettingsPopupMenu> (processor);
    // The items are built once for this kind and node; opening the menu later only refreshes their
    // ticks.
    settingsMenu->buildItems (kind, subPresetNodeId);

    subscribe (MessageNames::presetLoadFinished);
    subscribe (MessageNames::subPresetLoadFinished);
    subscribe (MessageNames::subPresetSaved);
}

// The order is the reverse of the declarations, the same as implicit destruction would take, so
// the settings menu goes before the button it opens at.
HVXEffectPanelPresetBar::~HVXEffectPanelPresetBar()
{
    cpuMeter.reset();
    notificationButton.reset();
    settingsMenu.reset();
    tooltipButton.reset();
    settingsButton.reset();
    randomButton.reset();
    saveButton.reset();
    presetLabel.reset();
    nextButton.reset();
    previousButton.reset();
}

void HVXEffectPanelPresetBar::applyBarColours (HVXButton& button)
{
    auto& style = button.getStyle();
    style.offColour = HVXPalette::grey4;
    style.offHoverColour = HVXPalette::grey2;
    style.onColour = HVXPalette::yellow1;
    style.onHoverColour = HVXPalette::yellow2;
    button.repaint();
}

void HVXEffectPanelPresetBar::refreshPresetLabel()
{
    // The label holds the title-cased name, so the comparison is made after the conversion;
    // comparing the raw name could set the text again each time.
    const auto text = hvx::toTitleCase (HVXRandomSubPreset::getPresentName (processorInterface, subPresetNodeId), true, true);

    if (text != presetLabel->getButtonText())
        presetLabel->setButtonText (text);
}

void HVXEffectPanelPresetBar::messageReceived (const HVXMessage* message)
{
    // The message's value is not looked at: a load for another node also lands here and merely
    // reads this node's name again.
    if (message->name == MessageNames::subPresetLoadFinished || message->name == MessageNames::presetLoadFinished
        || message->name == MessageNames::subPresetSaved)
        refreshPresetLabel();
}

void HVXEffectPanelPresetBar::stepSubPreset (int direction)
{
    HVXSubPresetBrowser::step (processorInterface, kind, subPresetNodeId, presetLabel->getButtonText(), direction);
}

HVXSubPresetBrowser::Menu HVXEffectPanelPresetBar::buildSubPresetMenu()
{
    return HVXSubPresetBrowser::buildMenu (hvx::getSubPresetKindFolder (kind), presetLabel->getButtonText());
}

void HVXEffectPanelPresetBar::showSubPresetMenu()
{
    // The menu is shared with the callback because this method returns while it is still open, and
    // the callback needs its entries to interpret the chosen id.
    auto menu = std::make_shared<HVXSubPresetBrowser::Menu> (buildSubPresetMenu());
    juce::Component::SafePointer<HVXEffectPanelPresetBar> self (this);

    menu->menu.showMenuAsync (juce::PopupMenu::Options()
                                  .withMinimumWidth (presetLabel->getWidth())
                                  .withTargetComponent (presetLabel.get()),
                              [self, menu] (int chosenId) {
                                  // The safe pointer turns null if the bar is deleted while the
                                  // menu is open.
                                  if (self != nullptr)
                                      self->onSubPresetMenuClosed (*menu, chosenId);
                              });
}

void HVXEffectPanelPresetBar::onSubPresetMenuClosed (const HVXSubPresetBrowser::Menu& menu, int chosenId)
{
    // Also reached with id 0 when the menu is dismissed, so the label returns to its normal look
    // whether or not something was picked.
    HVXSubPresetBrowser::actOnChoice (processorInterface, kind, subPresetNodeId, menu, chosenId);
    presetLabel->setState (juce::Button::buttonNormal);
    presetLabel->repaint();
}

void HVXEffectPanelPresetBar::showSettingsMenu()
{
    settingsMenu->show (settingsButton.get());
}

std::array<int, 6> HVXEffectPanelPresetBar::separatorPositions (int width)
{
    // A width of 746 gives 200, 228, 256, 490, 518 and 546, mirrored about the middle.
    return { 200, 228, 256, width - 256, width - 228, width - 200 };
}

void HVXEffectPanelPresetBar::paint (juce::Graphics& g)
{
    // Centres the line vertically: a height of 28 leaves 6 pixels above and below its 16.
    const auto inset = (float) (getHeight() - separatorLength) * 0.5f;
    g.setColour (HVXPalette::grey6);

    for (const auto x : separatorPositions (getWidth()))
        g.drawLine (juce::Line<float> ((float) x, inset, (float) x, (float) getHeight() - inset), 1.0f);
}

void HVXEffectPanelPresetBar::resized()
{
    const auto w = getWidth();
    const auto y = (getHeight() - buttonSize) / 2;

    tooltipButton->setBounds (tooltipX, y, buttonSize, buttonSize);
    notificationButton->setBounds (notificationX, y, buttonSize, buttonSize);
    previousButton->setBounds (previousX, y, buttonSize, buttonSize);
    nextButton->setBounds (w - nextFromRight, y, buttonSize, buttonSize);
    // Fills the space between the arrows, so both must be placed first. At a width of 746 it runs
    // from 282 to 464. The CPU meter depends on the settings button in the same way.
    presetLabel->setBounds (previousButton->getRight(), y, nextButton->getX() - previousButton->getRight(), buttonSize);
    saveButton->setBounds (w - saveFromRight, y, buttonSize, buttonSize);
    randomButton->setBounds (w - randomFromRight, y, buttonSize, buttonSize);
    settingsButton->setBounds (w - settingsFromRight, y, buttonSize, buttonSize);
    cpuMeter->setBounds (settingsButton->getRight() + cpuMeterGap, cpuMeterY, cpuMeterWidth, cpuMeterHeight);
}
