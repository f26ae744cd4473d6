/*
 * Checks the static table of the filter node's eleven parameters: identifiers, ranges, defaults,
 * value curves and display texts. Each test asks for a definition by its host index and works on
 * the mappings inside it, where the first is the default and some parameters carry a second. The
 * expected table repeats the values by hand, so a change to a definition has to be made here too.
 * No processor or parameter object is needed.
 */
#include "foundation/HVXSharedVocabulary.h"
#include "params/HVXFilterNodeParameterDefinitions.h"

#include <gtest/gtest.h>

namespace
{
// The text shown at the bottom of the gain range, where a number would suggest that some signal is
// left.
const juce::String minusInfinity = "-" + HVXSymbols::infinity;

struct Expected
{
    const char* shortId;
    const char* name;
    const char* conversionType;
    double start;
    double end;
    float defaultValue;
    const char* defaultText;
    // The default's position in the range. For the gains it is linear, (0 + 60) / 72 = 0.8333; for
    // Cutoff it is logarithmic, log(2500 / 20) / log(1000) = 0.69897.
    float normalisedDefault;
    // Empty when the parameter has a single mapping; otherwise the name of the node property tied
    // to the choice of mapping.
    const char* mappingProperty;
    size_t numMappings;
};

// The first mapping of each definition, in host order.
const Expected expected[] = {
    { "InputGain", "Input", "Decibel", -60.0, 12.0, 0.0f, "0.0 dB", 0.8333333f, "", 1 },
    { "OutputGain", "Output", "Decibel", -60.0, 12.0, 0.0f, "0.0 dB", 0.8333333f, "", 1 },
    { "DryWet", "Dry Wet", "Percent", 0.0, 1.0, 1.0f, "100%", 1.0f, "", 1 },
    { "Cutoff", "Cutoff", "Hz", 20.0, 20000.0, 2500.0f, "2.50 kHz", 0.69897f, "CutoffCurrentMapping", 2 },
    { "NormResonance", "Resonance", "Percent", 0.0, 1.0, 0.25f, "25%", 0.25f, "NormResonanceCurrentMapping", 2 },
    { "Spread", "Spread", "Percent", -1.0, 1.0, 0.0f, "0%", 0.5f, "", 1 },
    { "Morph", "Morph", "Percent", 0.0, 1.0, 0.0f, "0%", 0.0f, "MorphCurrentMapping", 2 },
    { "AmpMod", "Amp Mod", "Percent", 0.0, 1.0, 0.0f, "0%", 0.0f, "", 1 },
    { "LowCrossoverFreq", "Low Band", "Hz", 20.0, 20000.0, 160.0f, "160 Hz", 0.30103f, "", 1 },
    { "CutoffFollow", "Cutoff Mod", "Percent", -2.0, 2.0, 0.0f, "0%", 0.5f, "", 1 },
    { "MorphFollow", "Morph Mod", "Percent", -2.0, 2.0, 0.0f, "0%", 0.5f, "", 1 },
};

void expectEmptyDefinition (const HVXParameterSpec& spec)
{
    EXPECT_TRUE (spec.name.isEmpty());
    EXPECT_TRUE (spec.parameterId.isEmpty());
    EXPECT_TRUE (spec.shortId.isEmpty());
    EXPECT_EQ (spec.nodeId, 0);
    EXPECT_EQ (spec.versionHint, 0);
    EXPECT_FALSE (spec.modulatable);
    // Real definitions hold -1 here as well, so this field cannot tell an empty definition from a
    // real one; the empty identifier or the node id 0 can.
    EXPECT_EQ (spec.modulationIndexOffset, -1);
    EXPECT_FALSE (spec.hasMappingProperty);
    EXPECT_TRUE (spec.mappings.empty());
}
} // namespace

TEST (HVXFilterNodeParameterDefinitions, ElevenDefinitionsWithTheirIdentifiersNamesRangesAndDefaults)
{
    // Stops the test if the sizes differ, since the loop below indexes both tables with the same
    // number.
    ASSERT_EQ (std::size (expected), (size_t) HVXFilterNodeParameterDefinitions::numParameters);

    for (unsigned int index = 0; index < std::size (expected); ++index)
    {
        SCOPED_TRACE (expected[index].shortId);
        const auto& want = expected[index];
        const auto spec = HVXFilterNodeParameterDefinitions::getParameterSpec (index);

        EXPECT_EQ (spec.parameterId, juce::String ("HVXVarnelFilterNode_Main_") + want.shortId);
        // The shared identifier list is indexed by the same host order, so reordering one list
        // without the other breaks this line.
        EXPECT_EQ (spec.parameterId, FilterNodeParameterIds[(int) index]);
        EXPECT_EQ (spec.shortId, want.shortId);
        EXPECT_EQ (spec.name, want.name);
        EXPECT_EQ (spec.hostVisibleName, want.name);
        EXPECT_EQ (spec.nodeId, 3);
        EXPECT_EQ (spec.parameterIndex, (int) index);
        EXPECT_EQ (spec.versionHint, 1);
        EXPECT_TRUE (spec.modulatable);
        EXPECT_EQ (spec.modulationIndexOffset, -1);
        EXPECT_EQ (spec.initialMappingIndex, 0);
        EXPECT_TRUE (spec.modulationNameCache.empty());

        for (const auto& prefix : spec.modulationPropertyPrefixes)
            EXPECT_TRUE (prefix.isEmpty());

        EXPECT_EQ (spec.hasMappingProperty, juce::String (want.mappingProperty).isNotEmpty());
        EXPECT_EQ (spec.mappingPropertyName.toString(), want.mappingProperty);

        // Must be an ASSERT, because front() on an empty list is undefined.
        ASSERT_EQ (spec.mappings.size(), want.numMappings);
        const auto& mapping = spec.mappings.front();
        EXPECT_EQ (mapping.conversionType.toString(), want.conversionType);
        EXPECT_EQ (mapping.normalisableRange.start, want.start);
        EXPECT_EQ (mapping.normalisableRange.end, want.end);
        EXPECT_EQ (mapping.normalisableRange.interval, 0.0);
        EXPECT_EQ (mapping.normalisableRange.skew, 1.0);
        EXPECT_FALSE (mapping.normalisableRange.symmetricSkew);
        EXPECT_EQ (mapping.defaultValue, want.defaultValue);
        EXPECT_NEAR (mapping.convertTo0to1 (mapping.defaultValue), want.normalisedDefault, 1.0e-5f);
        EXPECT_EQ (mapping.valueToText (mapping.defaultValue, true), want.defaultText);

        const auto isCurve = juce::String (want.conversionType) == "Hz";
        // The fourth number is 3 for frequencies although the range's own skew is 1, so the
        // logarithmic curve does not come from that skew. Both have to be kept as they are.
        EXPECT_EQ (mapping.declaredRange, (std::array<float, 4> { (float) want.start, (float) want.end, 0.0f, isCurve ? 3.0f : 1.0f }));
    }
}

TEST (HVXFilterNodeParameterDefinitions, SecondMappingsOfCutoffResonanceAndMorph)
{
    const auto cutoff = HVXFilterNodeParameterDefinitions::getParameterSpec (3);
    const auto& notes = cutoff.mappings.at (1);
    EXPECT_EQ (notes.conversionType, ConverterTypeIds::noteNameToMidiNote);
    EXPECT_EQ (notes.normalisableRange.start, 0.0);
    EXPECT_EQ (notes.normalisableRange.end, 127.0);
    // Whole notes only, which is what makes 60.4 snap to 60 below.
    EXPECT_EQ (notes.normalisableRange.interval, 1.0);
    EXPECT_EQ (notes.declaredRange, (std::array<float, 4> { 0.0f, 127.0f, 1.0f, 1.0f }));
    EXPECT_EQ (notes.defaultValue, 96.0f);
    // Linear over the notes: 96 / 127 = 0.7559.
    EXPECT_NEAR (notes.convertTo0to1 (96.0f), 0.7559f, 1.0e-4f);
    // Octaves are numbered so that note 60 is C3, which puts note 96, three octaves higher, at C6.
    EXPECT_EQ (notes.valueToText (96.0f, true), "C6");
    EXPECT_EQ (notes.snapToLegalValue (60.4f), 60.0f);

    // NormResonance and Morph, whose second mapping widens 0..1 to -1..1.
    for (const auto index : { 4u, 6u })
    {
        const auto spec = HVXFilterNodeParameterDefinitions::getParameterSpec (index);
        SCOPED_TRACE (spec.shortId);
        const auto& bipolar = spec.mappings.at (1);
        EXPECT_EQ (bipolar.conversionType.toString(), "Percent");
        EXPECT_EQ (bipolar.normalisableRange.start, -1.0);
        EXPECT_EQ (bipolar.normalisableRange.end, 1.0);
        // Both mappings share the plain default, but its normalised position differs between them.
        EXPECT_EQ (bipolar.defaultValue, spec.mappings.front().defaultValue);
        EXPECT_EQ (bipolar.valueToText (-1.0f, true), "-100%");
    }

    // (0.25 + 1) / 2 = 0.625, whereas the first mapping places the same resonance at 0.25.
    EXPECT_NEAR (HVXFilterNodeParameterDefinitions::getParameterSpec (4).mappings.at (1).convertTo0to1 (0.25f), 0.625f, 1.0e-6f);
}

TEST (HVXFilterNodeParameterDefinitions, TextsThroughTheFirstMappings)
{
    // Takes plain values, not normalised ones; the flag asks for the unit to be included in the
    // text.
    const auto textOf = [] (unsigned int index, float plainValue) {
        return HVXFilterNodeParameterDefinitions::getParameterSpec (index).mappings.front().valueToText (plainValue, true);
    };

    EXPECT_EQ (textOf (0, -60.0f), minusInfinity + " dB");
    EXPECT_EQ (textOf (1, 12.0f), "12.0 dB");
    EXPECT_EQ (textOf (2, 0.0f), "0%");
    EXPECT_EQ (textOf (5, -1.0f), "-100%");
    EXPECT_EQ (textOf (9, -2.0f), "-200%");
    EXPECT_EQ (textOf (10, 2.0f), "200%");
    EXPECT_EQ (textOf (3, 20000.0f), "20.0 kHz");

    // Every frequency mapping runs on the curve f = 20 * 1000^x.
    const auto lowBand = HVXFilterNodeParameterDefinitions::getParameterSpec (8).mappings.front();
    // Halfway along the curve is the geometric mean of the ends: 20 * sqrt(1000) = 632.46.
    EXPECT_NEAR (lowBand.convertFrom0to1 (0.5f), 632.46f, 0.01f);
    EXPECT_NEAR (lowBand.convertFrom0to1 (0.0f), 20.0f, 1.0e-4f);
    EXPECT_NEAR (lowBand.convertFrom0to1 (1.0f), 20000.0f, 0.01f);

    // Typed text reads back through the definition's converter and range.
    const auto input = HVXFilterNodeParameterDefinitions::getParameterSpec (0).mappings.front();
    EXPECT_EQ (input.textToValue ("-6 dB"), -6.0f);
    // Text beyond the range is clamped, so 40 ends at the upper limit of 12 dB. A missing unit is
    // accepted.
    EXPECT_EQ (input.textToValue ("40"), 12.0f);
    EXPECT_EQ (HVXFilterNodeParameterDefinitions::getParameterSpec (3).mappings.front().textToValue ("2.5k"), 2500.0f);
}

TEST (HVXFilterNodeParameterDefinitions, IndicesBeyondTheTableGiveTheEmptyDefinition)
{
    // 11 is the first index past the table. The last one is what a signed -1 becomes after
    // conversion, so it must fail the upper bound check rather than reach the table.
    for (const auto index : { 11u, 12u, (unsigned int) -1 })
    {
        SCOPED_TRACE (index);
        expectEmptyDefinition (HVXFilterNodeParameterDefinitions::getParameterSpec (index));
    }
}
