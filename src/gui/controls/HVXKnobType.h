#pragma once

// The fourteen knob and slider looks by number. 0 and every number outside 0..13 give the
// RotaryMacroSmall look.
namespace HVXKnobType
{
constexpr int RotaryMacroSmall = 0;
constexpr int RotaryMacroLarge = 1;
constexpr int RotaryMacroMini = 2;
constexpr int RotaryGear = 3;
constexpr int RotaryLightSteelMini = 4;
constexpr int RotaryDarkSteelMini = 5;
constexpr int SliderHorizontalSmall = 6;
constexpr int SliderVerticalSmall = 7;
constexpr int SliderVerticalMini = 8;
constexpr int SliderHorizontalLarge = 9;
constexpr int SliderHorizontalMeterLarge = 10;
constexpr int SliderVerticalMeterLarge = 11;
constexpr int SliderHorizontalTiny = 12;
constexpr int SliderHorizontalDryWet = 13;
constexpr int numTypes = 14;

constexpr bool isValid (int type) noexcept { return type >= 0 && type < numTypes; }
constexpr int sanitised (int type) noexcept { return isValid (type) ? type : RotaryMacroSmall; }
} // namespace HVXKnobType
