/*
 * Builds the looks from three templates: a rotary is a body under modulation rings, a slider is a
 * track, a value bar and a thumb, and a meter slider has two bars and a track that meters.
 * createLook picks the classes and numbers for the type, and buildLook hands the finished group to
 * the knob. The layers are built with a reference to the knob, so a look belongs to the knob it
 * was created for. The areas are in the layer's own coordinates, and each layer covers the whole
 * group.
 */
#include "gui/controls/HVXKnobTypeFactory.h"

#include "gui/controls/HVXKnobType.h"
#include "gui/controls/HVXParameterKnob.h"
#include "gui/controls/HVXRotaryDarkSteelMiniKnob.h"
#include "gui/controls/HVXRotaryDarkSteelMiniKnobLayerGroup.h"
#include "gui/controls/HVXRotaryGearKnob.h"
#include "gui/controls/HVXRotaryGearKnobLayerGroup.h"
#include "gui/controls/HVXRotaryLightSteelMiniKnob.h"
#include "gui/controls/HVXRotaryLightSteelMiniKnobLayerGroup.h"
#include "gui/controls/HVXRotaryMacroLargeKnob.h"
#include "gui/controls/HVXRotaryMacroLargeKnobLayerGroup.h"
#include "gui/controls/HVXRotaryMacroMiniKnobLayerGroup.h"
#include "gui/controls/HVXRotaryMacroSmallKnob.h"
#include "gui/controls/HVXRotaryMacroSmallKnobLayerGroup.h"
#include "gui/controls/HVXRotaryModulationRings.h"
#include "gui/controls/HVXSliderHorizontalDryWetLayerGroup.h"
#include "gui/controls/HVXSliderHorizontalDryWetThumb.h"
#include "gui/controls/HVXSliderHorizontalDryWetTrack.h"
#include "gui/controls/HVXSliderHorizontalLargeLayerGroup.h"
#include "gui/controls/HVXSliderHorizontalLargeThumb.h"
#include "gui/controls/HVXSliderHorizontalLargeTrack.h"
#include "gui/controls/HVXSliderHorizontalMeterLargeLayerGroup.h"
#include "gui/controls/HVXSliderHorizontalMeterLargeThumb.h"
#include "gui/controls/HVXSliderHorizontalMeterLargeTrack.h"
#include "gui/controls/HVXSliderHorizontalSmallLayerGroup.h"
#include "gui/controls/HVXSliderHorizontalSmallThumb.h"
#include "gui/controls/HVXSliderHorizontalSmallTrack.h"
#include "gui/controls/HVXSliderHorizontalTinyLayerGroup.h"
#include "gui/controls/HVXSliderHorizontalTinyThumb.h"
#include "gui/controls/HVXSliderHorizontalTinyTrack.h"
#include "gui/controls/HVXSliderModulationLines.h"
#include "gui/controls/HVXSliderVerticalMeterLargeLayerGroup.h"
#include "gui/controls/HVXSliderVerticalMeterLargeThumb.h"
#include "gui/controls/HVXSliderVerticalMeterLargeTrack.h"
#include "gui/controls/HVXSliderVerticalMiniLayerGroup.h"
#include "gui/controls/HVXSliderVerticalMiniThumb.h"
#include "gui/controls/HVXSliderVerticalMiniTrack.h"
#include "gui/controls/HVXSliderVerticalSmallLayerGroup.h"
#include "gui/controls/HVXSliderVerticalSmallThumb.h"
#include "gui/controls/HVXSliderVerticalSmallTrack.h"
#include "gui/foundation/HVXPalette.h"

namespace
{
// The value bar's settings of one slider look.
struct ValueBar
{
    // Left, top, width and height, so { 9, 4, 97, 9 } runs from x 9 to 106 and from y 4 to 13.
    juce::Rectangle<float> area;
    // In each look below lineCornerRadius is half of lineThickness, such as 1.875 for 3.75, the
    // radius at which the ends of a rounded bar become half circles. Change the two together.
    float lineThickness, lineCornerRadius, trackCornerRadius;
    // The looks fill this struct by position, so swapping two of these flags gives no compile
    // error. The values false, false, true, true set centredLine and roundedFill and leave the
    // first two off.
    bool clipToFullSpan, vertical, centredLine, roundedFill;
    juce::Colour fillColour;
};

// Copies the settings one by one, so a new field in ValueBar has no effect until it is copied here
// too. The area goes in through the constructor instead.
std::unique_ptr<HVXSliderModulationLines> makeValueBar (HVXParameterKnob& knob, const ValueBar& settings)
{
    auto bar = std::make_unique<HVXSliderModulationLines> (knob, settings.area);
    bar->lineThickness = settings.lineThickness;
    bar->lineCornerRadius = settings.lineCornerRadius;
    bar->trackCornerRadius = settings.trackCornerRadius;
    bar->clipToFullSpan = settings.clipToFullSpan;
    bar->vertical = settings.vertical;
    bar->centredLine = settings.centredLine;
    bar->roundedFill = settings.roundedFill;
    bar->fillColour = settings.fillColour;
    return bar;
}

// Track, value bar and thumb, back to front, all over the same span.
template <typename Group, typename Track, typename Thumb>
std::unique_ptr<HVXKnobLayerGroupBase> makeThreeLayerSlider (HVXParameterKnob& knob, const ValueBar& bar)
{
    // Group needs a default constructor, while Track and Thumb take the knob and the area. The
    // order of the addLayer calls is the drawing order, and the bar alone joins the top layers
    // that repaintTopLayer redraws.
    auto look = std::make_unique<Group>();
    look->addLayer (std::make_unique<Track> (knob, bar.area), false);
    look->addLayer (makeValueBar (knob, bar), true);
    look->addLayer (std::make_unique<Thumb> (knob, bar.area), false);
    return look;
}

// The meter sliders: two value bars (fully transparent, so their fill never shows), then the track
// with its live meter, then the thumb. The track repaints with the bars every changing frame.
template <typename Group, typename Track, typename Thumb>
std::unique_ptr<HVXKnobLayerGroupBase> makeMeterSlider (HVXParameterKnob& knob, const ValueBar& first, const ValueBar& second,
                                                        juce::Rectangle<float> trackArea, juce::Rectangle<float> leftBar,
                                                        juce::Rectangle<float> rightBar, juce::Rectangle<float> thumbArea)
{
    // Layers 0 and 1 are the bars, 2 is the track and 3 the thumb. Both looks built here keep
    // leftBar and rightBar inside trackArea.
    auto look = std::make_unique<Group>();
    look->addLayer (makeValueBar (knob, first), true);
    look->addLayer (makeValueBar (knob, second), true);
    look->addLayer (std::make_unique<Track> (knob, trackArea, leftBar, rightBar), true);
    look->addLayer (std::make_unique<Thumb> (knob, thumbArea), false);
    return look;
}

// A body and the rings above it, which share the body's centre.
template <typename Group, typename Body>
std::unique_ptr<HVXKnobLayerGroupBase> makeRotary (HVXParameterKnob& knob, const HVXRotaryModulationRings::Geometry& rings)
{
    // The body goes in first and so lies under the rings. The geometry is set before the move,
    // while ringsLayer still points to the rings.
    auto look = std::make_unique<Group>();
    look->addLayer (std::make_unique<Body> (knob), false);
    auto ringsLayer = std::make_unique<HVXRotaryModulationRings> (knob);
    ringsLayer->setGeometry (rings);
    look->addLayer (std::move (ringsLayer), true);
    return look;
}

// Centre, ring width, gap, track width, body diameter and track radius of each rotary look.
const HVXRotaryModulationRings::Geometry macroSmallRings { { 52.0f, 53.0f }, 3.0f, 1.0f, 2.0f, 60.0f, 36.0f };
// In the small, large and gear rings the track radius is the body radius plus the ring width, two
// gaps and half the track width: here 46 + 5 + 2 + 1.5 = 54.5. Recompute it when one of the others
// changes.
const HVXRotaryModulationRings::Geometry macroLargeRings { { 79.0f, 78.0f }, 5.0f, 1.0f, 3.0f, 92.0f, 54.5f };
const HVXRotaryModulationRings::Geometry gearRings { { 55.0f, 42.0f }, 3.0f, 1.0f, 2.0f, 42.0f, 27.0f };
// Three looks share these values, the macro mini and both steel minis, so a change here shows in
// all of them. The sum for the larger rings would give 19.25 here, so the radius of 20 stands on
// its own.
const HVXRotaryModulationRings::Geometry miniRings { { 23.0f, 23.0f }, 2.5f, 0.0f, 1.5f, 32.0f, 20.0f };

// The cast picks the overload that takes a byte. A plain 0 converts equally well to a byte or a
// float and would not compile.
const auto clearGrey9 = HVXPalette::grey9.withAlpha ((juce::uint8) 0);
} // namespace

std::unique_ptr<HVXKnobLayerGroupBase> HVXKnobTypeFactory::createLook (HVXParameterKnob& knob, int knobType)
{
    using namespace HVXKnobType;

    // sanitised turns 14 or -1 into 0 before the switch, so callers need not check the number
    // first.
    switch (sanitised (knobType))
    {
        case RotaryMacroLarge:
            return makeRotary<HVXRotaryMacroLargeKnobLayerGroup, HVXRotaryMacroLargeKnob> (knob, macroLargeRings);
        // Shares its body and rings with RotaryDarkSteelMini. Only the layer group, and so the
        // answers for layout, differs.
        case RotaryMacroMini:
            return makeRotary<HVXRotaryMacroMiniKnobLayerGroup, HVXRotaryDarkSteelMiniKnob> (knob, miniRings);
        case RotaryGear:
            return makeRotary<HVXRotaryGearKnobLayerGroup, HVXRotaryGearKnob> (knob, gearRings);
        case RotaryLightSteelMini:
            return makeRotary<HVXRotaryLightSteelMiniKnobLayerGroup, HVXRotaryLightSteelMiniKnob> (knob, miniRings);
        case RotaryDarkSteelMini:
            return makeRotary<HVXRotaryDarkSteelMiniKnobLayerGroup, HVXRotaryDarkSteelMiniKnob> (knob, miniRings);

        case SliderHorizontalSmall:
            // Here the track, bar and thumb all get the span from x 9 to 106, so moving the slider
            // within its look means changing one rectangle.
            return makeThreeLayerSlider<HVXSliderHorizontalSmallLayerGroup, HVXSliderHorizontalSmallTrack, HVXSliderHorizontalSmallThumb> (
                knob, { { 9, 4, 97, 9 }, 3.75f, 1.875f, 4.0f, false, false, true, true, HVXPalette::grey10 });
        case SliderVerticalSmall:
            return makeThreeLayerSlider<HVXSliderVerticalSmallLayerGroup, HVXSliderVerticalSmallTrack, HVXSliderVerticalSmallThumb> (
                knob, { { 15, 0, 4, 70 }, 2.0f, 1.0f, 2.0f, true, true, true, true, HVXPalette::grey4 });
        case SliderVerticalMini:
            return makeThreeLayerSlider<HVXSliderVerticalMiniLayerGroup, HVXSliderVerticalMiniTrack, HVXSliderVerticalMiniThumb> (
                knob, { { 16, 8, 8, 36 }, 2.0f, 1.0f, 2.0f, true, true, true, true, HVXPalette::grey4 });
        case SliderHorizontalLarge:
            return makeThreeLayerSlider<HVXSliderHorizontalLargeLayerGroup, HVXSliderHorizontalLargeTrack, HVXSliderHorizontalLargeThumb> (
                knob, { { 6, 5, 177, 15 }, 4.0f, 2.0f, 4.0f, false, false, true, true, HVXPalette::grey10 });
        case SliderHorizontalMeterLarge:
            // The bars lie at y 4 to 7 and 23 to 26, outside the track at 9 to 21. The two meter
            // bars, 9 to 14 and 16 to 21, fill the track but for a gap of 2. All share x 2 and
            // width 152, so they must be moved together.
            return makeMeterSlider<HVXSliderHorizontalMeterLargeLayerGroup, HVXSliderHorizontalMeterLargeTrack,
                                   HVXSliderHorizontalMeterLargeThumb> (
                knob, { { 2, 4, 152, 3 }, 3.0f, 1.5f, 1.5f, false, false, true, true, clearGrey9 },
                { { 2, 23, 152, 3 }, 3.0f, 1.5f, 1.5f, false, false, true, true, clearGrey9 },
                { 2, 9, 152, 12 }, { 2, 9, 152, 5 }, { 2, 16, 152, 5 }, { 2, 2, 152, 26 });
        case SliderVerticalMeterLarge:
            // The vertical flag is set and the 152 now runs downwards. The meter bars split the
            // track's width of 12 as 5, a gap of 2 and 5.
            return makeMeterSlider<HVXSliderVerticalMeterLargeLayerGroup, HVXSliderVerticalMeterLargeTrack,
                                   HVXSliderVerticalMeterLargeThumb> (
                knob, { { 0, 2, 3, 152 }, 2.0f, 1.0f, 1.0f, true, true, true, true, clearGrey9 },
                { { 18, 2, 3, 152 }, 2.0f, 1.0f, 1.0f, true, true, true, true, clearGrey9 },
                { 9, 2, 12, 152 }, { 9, 2, 5, 152 }, { 16, 2, 5, 152 }, { 2, 2, 26, 152 });
        // This look and the dry/wet one are the two that switch centredLine off.
        case SliderHorizontalTiny:
            return makeThreeLayerSlider<HVXSliderHorizontalTinyLayerGroup, HVXSliderHorizontalTinyTrack, HVXSliderHorizontalTinyThumb> (
                knob, { { 0, 5, 93, 5 }, 3.0f, 1.5f, 2.5f, true, false, false, true, HVXPalette::grey4 });
        case SliderHorizontalDryWet:
            return makeThreeLayerSlider<HVXSliderHorizontalDryWetLayerGroup, HVXSliderHorizontalDryWetTrack, HVXSliderHorizontalDryWetThumb> (
                knob, { { 26, 7, 187, 5 }, 3.0f, 1.5f, 3.0f, true, false, false, true, HVXPalette::grey4 });

        // The default label catches no stray number, since sanitised has already mapped those to
        // 0. It gives every path through the switch a return value.
        case RotaryMacroSmall:
        default: return makeRotary<HVXRotaryMacroSmallKnobLayerGroup, HVXRotaryMacroSmallKnob> (knob, macroSmallRings);
    }
}

// The new look is complete before setLook receives it, so the knob is never handed a look with
// layers still to come.
void HVXKnobTypeFactory::buildLook (HVXParameterKnob& knob, int knobType)
{
    knob.setLook (createLook (knob, knobType));
}
