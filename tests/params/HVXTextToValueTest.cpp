/*
 * Checks the converters that turn parameter values into display text and typed text back into
 * values, for percent, hertz, note names, decibels and time, and the mapping that carries such a
 * converter. Most tests build a converter on a range and run tables through expectTexts and
 * expectReads, one for each direction. Reading has to end inside the range whatever the text,
 * while percent and hertz also write values beyond it. Some tests feed written text back into the
 * reader, so the two directions must change together.
 */
#include "foundation/HVXSharedVocabulary.h"
#include "params/HVXParameterCustomCurve_Hz.h"
#include "params/HVXParameterMapping.h"
#include "params/HVXTextToValue_Decibel.h"
#include "params/HVXTextToValue_Hz.h"
#include "params/HVXTextToValue_NoteNameToMidiNote.h"
#include "params/HVXTextToValue_Percent.h"
#include "params/HVXTextToValue_Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace
{
using Range = juce::NormalisableRange<double>;

constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr auto infinity = std::numeric_limits<float>::infinity();

const juce::String minusInfinity = "-" + HVXSymbols::infinity;

struct TextCase
{
    float value;
    const char* withUnit;
    const char* withoutUnit;
};

struct ReadCase
{
    const char* text;
    float value;
};

template <typename Converter>
void expectTexts (const Converter& converter, std::initializer_list<TextCase> cases)
{
    for (const auto& c : cases)
    {
        // The expected texts can hold characters beyond ASCII, such as the infinity sign, which a
        // juce::String made from a plain char pointer does not decode.
        EXPECT_EQ (converter.valueToText (c.value, true), juce::String::fromUTF8 (c.withUnit)) << c.value;
        EXPECT_EQ (converter.valueToText (c.value, false), juce::String::fromUTF8 (c.withoutUnit)) << c.value;
    }
}

template <typename Converter>
void expectReads (const Converter& converter, std::initializer_list<ReadCase> cases)
{
    // Scaling a typed number, such as 50 divided by 100, may round, so values are compared within
    // a few units of the last place.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (converter.textToValue (juce::String::fromUTF8 (c.text)), c.value) << c.text;
}
} // namespace

TEST (TextToValuePercent, WritesWholePercentagesAndReadsTheLeadingNumber)
{
    // The range starts below zero so that a reading of 0 and the range's start are different
    // answers: text without a number gives 0, and nan gives -1.
    const HVXTextToValue_Percent converter (Range (-1.0, 1.0));

    // clang-format off
    expectTexts (converter, {
        { 0.25f, "25%", "25" },
        { 1.0f, "100%", "100" },
        { -1.0f, "-100%", "-100" },
        { 0.125f, "13%", "13" },      // half away from zero
        { -0.125f, "-13%", "-13" },
        { -0.004f, "0%", "0" },       // rounds to zero: no "-0%"
        { 0.0f, "0%", "0" },
        { 2.0f, "200%", "200" },      // outside the range still written
    });
    // clang-format on

    // clang-format off
    expectReads (converter, {
        { "50", 0.5f },
        { "50%", 0.5f },
        { " 50 %", 0.5f },
        { "-25", -0.25f },
        { "1e1", 0.1f },
        { "500", 1.0f },              // clamped to the end
        { "-500", -1.0f },            // clamped to the start
        { "no number", 0.0f },        // reads 0, inside this range
        { "inf", 1.0f },
        { "-inf", -1.0f },
        { "nan", -1.0f },             // never outside the range: the start
    });
    // clang-format on

    EXPECT_EQ (converter.unitName (0.5f), "Percent");

    const HVXTextToValue_Percent unipolar (Range (0.0, 1.0));
    EXPECT_FLOAT_EQ (unipolar.textToValue ("abc"), 0.0f);
    EXPECT_FLOAT_EQ (unipolar.textToValue ("-20"), 0.0f);
}

TEST (TextToValueHz, ChoosesTheRowByMagnitudeBeforeRounding)
{
    // The number of decimals depends on the value before rounding: 9.999 is below 10 and keeps
    // two, giving 10.00, and 999.6 is below 1000, so it stays 1000 Hz instead of becoming 1.00
    // kHz. In reading, a k anywhere means times 1000: 1k5 becomes 15, then 15000.
    const HVXTextToValue_Hz converter (Range (20.0, 20000.0));

    // clang-format off
    expectTexts (converter, {
        { 9.999f, "10.00 Hz", "10.00" },
        { 5.0f, "5.00 Hz", "5.00" },
        { 99.99f, "100.0 Hz", "100.0" },
        { 440.0f, "440 Hz", "440" },
        { 999.6f, "1000 Hz", "1000" },
        { 1000.0f, "1.00 kHz", "1.00" },
        { 2500.0f, "2.50 kHz", "2.50" },
        { 12345.0f, "12.3 kHz", "12.3" },
        { 20000.0f, "20.0 kHz", "20.0" },
        { -0.0f, "0.00 Hz", "0.00" },
        { std::numeric_limits<float>::denorm_min(), "0.00 Hz", "0.00" },
        { -50.0f, "-50.0 Hz", "-50.0" },
    });
    // clang-format on

    // clang-format off
    expectReads (converter, {
        { "2500", 2500.0f },
        { "2.5k", 2500.0f },
        { "2.5 kHz", 2500.0f },
        { "2.5 KHZ", 2500.0f },
        { "1k5", 15000.0f },          // every k is dropped before the number is read
        { "5", 20.0f },               // clamped to the start
        { "50k", 20000.0f },          // clamped to the end
        { "440 Hz", 440.0f },
        { "Hz", 20.0f },
        { "nan", 20.0f },
    });
    // clang-format on

    EXPECT_EQ (converter.unitName (999.0f), "Hertz");
    // The unit name changes at 1000, the same limit at which the text goes over to kHz.
    EXPECT_EQ (converter.unitName (1000.0f), "KiloHertz");
}

TEST (TextToValueNoteName, WritesNamesWithSharpSignsAndReadsThemBack)
{
    // C-2 is note 0, so a note number is (octave + 2) * 12 plus the semitone: C3 is 5 * 12 = 60,
    // and B#-2 is 11 + 1 = 12.
    const HVXTextToValue_NoteNameToMidiNote converter (Range (0.0, 127.0, 1.0));
    const auto sharp = HVXSymbols::sharp;

    const struct
    {
        float value;
        juce::String text;
    } names[] = {
        { 0.0f, "C-2" },
        { 60.0f, "C3" },
        { 61.0f, "C" + sharp + "3" },
        { 69.0f, "A3" },
        { 83.0f, "B4" },
        { 127.0f, "G8" },
        { 60.4f, "C3" },
        { 60.5f, "C" + sharp + "3" }, // half away from zero
        { -0.4f, "C-2" },
        { -0.5f, "" }, // rounds to -1
        { -1.0f, "" },
        { 128.0f, "" },
        { notANumber, "" },
    };

    for (const auto& c : names)
    {
        EXPECT_EQ (converter.valueToText (c.value, true), c.text) << c.value;
        EXPECT_EQ (converter.valueToText (c.value, false), c.text) << c.value; // never a unit
    }

    // clang-format off
    expectReads (converter, {
        { "C3", 60.0f },
        { "D#3", 63.0f },
        { "d#3", 63.0f },
        { "Eb3", 63.0f },
        { "  eb3 ", 63.0f },
        { "B#-2", 12.0f },
        { "C-2", 0.0f },
        { "G8", 127.0f },
        { "C+3", 60.0f },
        { "Cb-2", 0.0f },     // note -1: outside the range, so the start
        { "G#8", 0.0f },      // note 128: the start, not the end
        { "C10", 0.0f },      // one octave digit only
        { "H3", 0.0f },
        { "C", 0.0f },
        { "60", 0.0f },
        { "", 0.0f },
    });
    // clang-format on

    // The shown names read back to their notes: the sharp and flat signs are accidentals too.
    for (int note = 0; note <= 127; ++note)
        EXPECT_FLOAT_EQ (converter.textToValue (converter.valueToText ((float) note, true)), (float) note) << note;

    // E3 is note 64 and the flat sign lowers it to 63, whichever case the letter has.
    EXPECT_FLOAT_EQ (converter.textToValue ("E" + HVXSymbols::flat + "3"), 63.0f);
    EXPECT_FLOAT_EQ (converter.textToValue ("e" + HVXSymbols::flat + "3"), 63.0f);
    EXPECT_EQ (converter.unitName (60.0f), "Midi To Hz");

    // A range that starts elsewhere answers its own start for text it cannot use.
    const HVXTextToValue_NoteNameToMidiNote upper (Range (24.0, 96.0, 1.0));
    EXPECT_FLOAT_EQ (upper.textToValue ("C-2"), 24.0f);
    EXPECT_FLOAT_EQ (upper.textToValue ("C3"), 60.0f);
    EXPECT_FLOAT_EQ (upper.textToValue ("junk"), 24.0f);
}

TEST (TextToValueDecibel, ShowsTheFloorAsMinusInfinityAndNeverMinusZero)
{
    // The range's start of -60 is also the floor, at or below which the text is minus infinity.
    // -59.96 lies above the floor, so it is written as a number although it rounds to -60.0.
    const auto converter = createDecibelConverterFunctor (Range (-60.0, 12.0));
    // The strings are kept in locals because the cases below hold only the pointers from c_str().
    const auto floorDb = (minusInfinity + " dB").toStdString();
    const auto floorBare = minusInfinity.toStdString();

    // clang-format off
    expectTexts (converter, {
        { -60.0f, floorDb.c_str(), floorBare.c_str() },
        { -75.0f, floorDb.c_str(), floorBare.c_str() },
        { -infinity, floorDb.c_str(), floorBare.c_str() },
        { -59.96f, "-60.0 dB", "-60.0" },
        { -0.04f, "0.0 dB", "0.0" },
        { -0.0f, "0.0 dB", "0.0" },
        { 0.0f, "0.0 dB", "0.0" },
        { 12.0f, "12.0 dB", "12.0" },
        { -6.06f, "-6.1 dB", "-6.1" },
    });
    // clang-format on

    // clang-format off
    expectReads (converter, {
        { "-6 dB", -6.0f },
        { "-6.5", -6.5f },
        { "3dB", 3.0f },
        { "100", 12.0f },
        { "-100 dB", -60.0f },
        { "loud", 0.0f },
        { "-inf", -60.0f },
        { "nan", -60.0f },
    });
    // clang-format on

    // The shown floor reads back as the floor, not as 0 dB.
    EXPECT_FLOAT_EQ (converter.textToValue (converter.valueToText (-60.0f, true)), -60.0f);
    // The sign alone must also be understood as the floor; text without a number, such as "loud",
    // otherwise reads as 0.
    EXPECT_FLOAT_EQ (converter.textToValue (minusInfinity), -60.0f);
    EXPECT_EQ (converter.unitName (0.0f), "Decibels");
}

TEST (TextToValueDecibel, FloorFollowsRangesThatReachFurtherDown)
{
    // In these cases a range starting at -24 or lower sets its own floor, cut to whole decibels,
    // and the higher starts fall back to -60. -23.9 sits just past that limit, and -90.5 gives
    // -90, not -91.
    const struct
    {
        double start;
        float floorDb;
    } cases[] = {
        { -60.0, -60.0f },
        { -100.0, -100.0f },
        { -90.5, -90.0f }, // truncated toward zero
        { -24.0, -24.0f },
        { -23.9, -60.0f },
        { -10.0, -60.0f },
        { 0.0, -60.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (createDecibelConverterFunctor (Range (c.start, 12.0)).getFloorDecibels(), c.floorDb) << c.start;
}

TEST (TextToValueTime, ShowsMillisecondsBelowOneSecond)
{
    // Below one second the number is in milliseconds even when no unit is written, so 0.25 s and
    // 250 s differ only in their decimals there: 250 and 250.00. From one second on the bare
    // number keeps two decimals, while the one with a unit loses them as it grows.
    const HVXTextToValue_Time converter (Range (0.0, 1000.0));

    // clang-format off
    expectTexts (converter, {
        { 0.005f, "5.00 ms", "5.00" },
        { 0.0099f, "9.90 ms", "9.90" },
        { 0.01f, "10.0 ms", "10.0" },
        { 0.0255f, "25.5 ms", "25.5" },
        { 0.1f, "100 ms", "100" },
        { 0.25f, "250 ms", "250" },
        { 0.9996f, "1000 ms", "1000" },
        { 1.0f, "1.00 sec", "1.00" },
        { 2.5f, "2.50 sec", "2.50" },
        { 25.0f, "25.0 sec", "25.00" },
        { 250.0f, "250 sec", "250.00" },
        { 0.0f, "0.00 ms", "0.00" },
    });
    // clang-format on
}

TEST (TextToValueTime, ReadsMillisecondsUnlessASecondsUnitFollows)
{
    // A bare number counts as milliseconds, so times from one second up must be read back with
    // their unit: 2.50 alone would be 0.0025 s. The start of 0.001 differs from 0, which makes the
    // clamping of "0" and "soon" visible.
    const HVXTextToValue_Time converter (Range (0.001, 10.0));

    // clang-format off
    expectReads (converter, {
        { "250", 0.25f },
        { "250 ms", 0.25f },
        { "250ms", 0.25f },
        { "2.5 sec", 2.5f },
        { "2.50 sec", 2.5f },
        { "2.5s", 2.5f },
        { "2.5 S", 2.5f },
        { "2.5 seconds", 2.5f },
        { "0.5 Sec", 0.5f },
        { "100 sec", 10.0f },
        { "0", 0.001f },
        { "nan", 0.001f },
        { "soon", 0.001f },
    });
    // clang-format on

    // Every shown time reads back to itself (within the text's precision).
    for (const auto seconds : { 0.005f, 0.025f, 0.25f, 2.5f, 7.25f })
        EXPECT_NEAR (converter.textToValue (converter.valueToText (seconds, true)), seconds, 1.0e-6f) << seconds;
}

TEST (ParameterMapping, CopiesCarryTheirOwnConvertersAndRange)
{
    const HVXParameterCustomCurve_Hz curve;
    HVXParameterMapping mapping;
    mapping.conversionType = ConverterTypeIds::hz;
    mapping.declaredRange = { 20.0f, 20000.0f, 0.0f, 3.0f };
    mapping.defaultValue = 2500.0f;
    mapping.normalisableRange = curve.createRange (20.0, 20000.0);
    // The range has to be set before this line, because the converter is built from it.
    mapping.setConverter (createConverterFunctor<HVXTextToValue_Hz> (mapping.normalisableRange));

    // Held in an optional so that it can be destroyed while the copy lives on: a copy whose
    // converter pointed back into the original would then use a dead object.
    std::optional<HVXParameterMapping> original (mapping);
    const auto copy = *original;
    original.reset();

    EXPECT_EQ (copy.conversionType, ConverterTypeIds::hz);
    EXPECT_EQ (copy.valueToText (2500.0f, true), "2.50 kHz");
    EXPECT_EQ (copy.unitName (2500.0f), "KiloHertz");
    EXPECT_FLOAT_EQ (copy.textToValue ("5"), 20.0f);
    // The curve is logarithmic over the three decades from 20 to 20000: 2500 is 125 times 20, and
    // log10(125) / 3 is 0.69897. In the other direction 0.30103 gives 20 * 10^0.90309, which is
    // 160.
    EXPECT_NEAR (copy.convertTo0to1 (2500.0f), 0.69897f, 1.0e-5f);
    EXPECT_NEAR (copy.convertFrom0to1 (0.30103f), 160.0f, 1.0e-3f);

    // Plain values far outside the curve's range still map into 0..1.
    EXPECT_FLOAT_EQ (copy.convertTo0to1 (-1.0e6f), 0.0f);
    EXPECT_FLOAT_EQ (copy.convertTo0to1 (1.0e9f), 1.0f);

    HVXParameterMapping time;
    time.setConverter (createConverterFunctor<HVXTextToValue_Time> (time.normalisableRange));
    // unitName can be empty, so code that calls it has to test for null first.
    EXPECT_TRUE (time.unitName == nullptr); // the time converter has no unit name
    EXPECT_EQ (time.valueToText (0.5f, true), "500 ms");
}
