#include "gui/editor/HVXTopBarSettingsButton.h"

#include "HVXAssets.h"

namespace
{
constexpr int flatSvgStyle = 5;
}

HVXTopBarSettingsButton::HVXTopBarSettingsButton (HVXProcessorInterface* processor)
    : HVXButton (processor)
{
    setStyle (flatSvgStyle);
    setClickingTogglesState (false);
    getStyle().icon.setSvgData (HVXAssets::settingsIcon_svg, HVXAssets::settingsIcon_svgSize);
    setTooltip ("Settings");
}

HVXTopBarSettingsButton::~HVXTopBarSettingsButton() = default;
