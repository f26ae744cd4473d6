#pragma once

#include "gui/controls/HVXXYPad.h"
#include "gui/editor/HVXVarnelFilterResponse.h"

// The cutoff/resonance pad over the whole response display. Its horizontal axis is the display's
// own frequency scale (HVXDisplayFrequencyScale, 6 Hz to 22000 Hz), so the handle sits exactly on
// the drawn curve's cutoff, whether the cutoff is shown in hertz or as a note; the vertical axis is
// the resonance, 5 % beyond its range at both ends. Everything else (handle, dragging, wheel,
// double-click, value tag, gestures) is the kit pad's.
//
// Message thread only.
class HVXVarnelFilterResponse::XYPad : public HVXXYPad
{
public:
    static constexpr int responseHandleStyle = 2;
    static constexpr float hertzTagWidth = 58.0f;
    static constexpr float noteTagWidth = 40.0f;

    explicit XYPad (HVXProcessorInterface* processor);
    ~XYPad() override;

    // A plain cutoff value of the current mapping (hertz or note) to a position 0..width.
    float valueToX (float value) override;

    // A position to a legal plain cutoff value of the current mapping.
    float xToValue (float x) override;

    // Follows the current mappings of the cutoff (value tag width) and resonance (vertical range).
    void refreshMappingRanges();

    void currentMappingChanged (const juce::String& parameterId) override;

private:
    JUCE_DECLARE_NON_COPYABLE (XYPad)
};
