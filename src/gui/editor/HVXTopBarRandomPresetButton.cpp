/*
 * Turns a press into one random load for the target held in the two public fields.
 * setSubPresetTarget has to run before the first press, since the node id is -1 until then.
 */
#include "gui/editor/HVXTopBarRandomPresetButton.h"

#include "gui/controls/HVXButtonLookTable.h"
#include "HVXAssets.h"
#include "gui/editor/HVXRandomSubPreset.h"
#include "gui/help/HVXHelpTexts.h"

HVXTopBarRandomPresetButton::HVXTopBarRandomPresetButton (HVXProcessorInterface* processor)
    : HVXButton (processor)
{
    setStyle (HVXButtonLookTable::flatSvg);
    setClickingTogglesState (false);
    setTooltip (HVXHelpTexts::randomPreset);
    getStyle().icon.setSvgData (HVXAssets::randomIconAlt_svg, HVXAssets::randomIconAlt_svgSize);
}

HVXTopBarRandomPresetButton::~HVXTopBarRandomPresetButton() = default;

void HVXTopBarRandomPresetButton::setSubPresetTarget (const juce::String& kind, int nodeId)
{
    subPresetKind = kind;
    subPresetNodeId = nodeId;
}

void HVXTopBarRandomPresetButton::mouseDown (const juce::MouseEvent& event)
{
    HVXButton::mouseDown (event);

    // Seeded anew for each press, so no random sequence has to be kept in the button between
    // presses.
    juce::Random random;
    random.setSeedRandomly();
    HVXRandomSubPreset::loadRandom (processorInterface, subPresetKind, subPresetNodeId, random);
}
