/*
 * Sets only the look and tooltip of the gear; with no mouse handling of its own, a press does just
 * what HVXButton does.
 */
#include "gui/editor/HVXTopBarSettingsButton.h"

#include "gui/controls/HVXButtonLookTable.h"
#include "HVXAssets.h"

HVXTopBarSettingsButton::HVXTopBarSettingsButton (HVXProcessorInterface* processor)
    : HVXButton (processor)
{
    setStyle (HVXButtonLookTable::flatSvg);
    setClickingTogglesState (false);
    getStyle().icon.setSvgData (HVXAssets::settingsIcon_svg, HVXAssets::settingsIcon_svgSize);
    setTooltip ("Settings");
}

HVXTopBarSettingsButton::~HVXTopBarSettingsButton() = default;
