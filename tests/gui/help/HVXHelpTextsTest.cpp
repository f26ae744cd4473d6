/*
 * Checks the help texts in HVXHelpTexts against a hand-kept table, in three passes that need no
 * order among them. The first compares every row with its text byte for byte; the second pins down
 * a few fragile spots with literals of its own, so an error repeated in both the table and the
 * texts is still caught there. The third goes through the table again but looks only at the form
 * of the live texts: title, empty line, permitted characters. The table is constant and shared,
 * and each row refers to the live string, so nothing is copied before a test reads it.
 */
#include "gui/help/HVXHelpTexts.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// One row: a label for failure messages, the live text and the text it must equal.
struct Transcribed
{
    const char* name;
    // A reference, not a copy: the last test recognises a row by the address of its entry, which a
    // copy would change. Binding it also reads nothing while the table is initialised, when a
    // string defined in another source file might not be constructed yet.
    const juce::String& entry;
    const char* expected; // UTF-8: symbols written as they stand, U+E131 as a universal character name
};

// The texts as the table gives them, in its own notation.
// clang-format off
const Transcribed table[] = {
        { "filterType", HVXHelpTexts::filterType,
          "Filter Type\n\nChoose from a variety of filter types,\nincluding morphing, comb, formant, and more." },
        { "cutoff", HVXHelpTexts::cutoff,
          "Cutoff\n\nAdjust the filter's frequency in Hz or as\na semitone offset in key track mode." },
        { "morph", HVXHelpTexts::morph,
          "Morph\n\nManipulate the internal filter configurations to\ncreate more nuanced and complex "
          "effects.\n\nThe filter will be changed in different ways\ndepending on the selected filter type." },
        { "resonance", HVXHelpTexts::resonance,
          "Resonance\n\nAdjust the resonance of the filter.\n\nHigher values will result in sharper\npeaks in "
          "the frequency spectrum." },
        { "spread", HVXHelpTexts::spread,
          "Spread\n\nAdjust the relative cutoff of the left and right channels to create wide stereo filtering "
          "effects.\n\nPositive values gradually increase the right filter and lower the left filter. Negative "
          "values have the opposite effect." },
        { "cutoffTune", HVXHelpTexts::cutoffTune,
          "Cutoff Tune\n\nWhen active, the filter cutoff will\nbe set using exact note values." },
        { "ampMod", HVXHelpTexts::ampMod,
          "Amp Mod\n\nAdd audio rate amplitude modulation that follows the filter's cutoff frequency.\n\nThis "
          "is useful for creating additional harmonics and tonal filter effects, especially when combined with "
          "the cutoff Tune mode." },
        { "crossoverFrequency", HVXHelpTexts::crossoverFrequency,
          "Crossover Frequency\n\nAdjust the crossover frequency.\n\nThis setting can preserve the lower "
          "harmonics of your sound, but it can also be modulated to create unique filter movements." },
        { "lowCrossover", HVXHelpTexts::lowCrossover,
          "Low Crossover\n\nActivate a multi-band crossover that can be used to preserve the lower "
          "frequencies.\n\nThis is especially useful for bass patches, but you can achieve interesting results "
          "with other sounds too." },
        { "monoLows", HVXHelpTexts::monoLows,
          "Mono Lows\n\nWhen activated, the low-frequency band will be summed to mono, eliminating any "
          "out-of-phase differences between the stereo channels." },
        { "cutoffFollow", HVXHelpTexts::cutoffFollow,
          "Cutoff Follow\n\nAdjust the depth of modulation applied by the\ninternal envelope follower to the "
          "Cutoff." },
        { "morphFollow", HVXHelpTexts::morphFollow,
          "Morph Follow\n\nAdjust the depth of modulation applied by\nthe internal envelope follower to Morph." },
        { "followerAttackTime", HVXHelpTexts::followerAttackTime,
          "Attack Time\n\nSet the amount of time it takes for the envelope follower to reach the maximum level "
          "of the input signal." },
        { "followerReleaseTime", HVXHelpTexts::followerReleaseTime,
          "Release Time\n\nSet the amount of time it takes for the envelope follower to return to a lower "
          "value when the input signal becomes quieter." },
        { "dryWet", HVXHelpTexts::dryWet,
          "Dry Wet\n\nAdjust the balance between the processed wet\nsignal and the unprocessed dry signal." },
        { "inputGain", HVXHelpTexts::inputGain,
          "Input Gain\n\nAdjust the gain being sent into the effect." },
        { "inputSendMode", HVXHelpTexts::inputSendMode,
          "Input Send Mode\n\nWhen active, the Input gain will only affect the signal that is being sent into "
          "the effect, leaving the dry signal unaffected.\n\nTry combining this with automation or modulation "
          "to send only certain parts of your input through the effect." },
        { "outputGain", HVXHelpTexts::outputGain,
          "Output Gain\n\nAdjust the gain at the very end of the effect's processing chain. This can be useful "
          "for compensating for gain changes or creative effects." },
        { "softClipLimiter", HVXHelpTexts::softClipLimiter,
          "Soft Clip Limiter\n\nEnable a soft clipping \"glue\" limiter that prevents output levels above 0 "
          "dB:\n\n• Off: The limiter is disabled.\n\n• Purple: Gentle limiting and saturation. This style is "
          "useful \n   for preventing overs while maintaining a smoother sound.\n\n• Orange: Punchy soft "
          "clipping. This style is great for more \n   aggressive sounds." },
        { "tooltipMode", HVXHelpTexts::tooltipMode,
          "Tooltip Mode\n\nWhen active, hovering over a control will display its tooltip." },
        { "savePreset", HVXHelpTexts::savePreset,
          "Save Preset\n\nSave the current settings as a preset in the User folder." },
        { "randomPreset", HVXHelpTexts::randomPreset,
          "Random Preset\n\nRandomly select a preset from the entire preset library.\n\n\uE131 Be sure to save "
          "your current preset before randomizing." },
        { "modulationSlider", HVXHelpTexts::modulationSlider,
          "Modulation Slider\n\nAdjust how much modulation is applied to the parameter by dragging the "
          "circular slider.\n\nRight-click to show options for bipolar modulation and update the modulation "
          "assignment.\n\nDrop another modulator onto this slider to modulate its depth.\n\nDepth modulation "
          "is the process of using a second modulator to affect the level of the first modulator. So, if you "
          "assign an LFO to a parameter and then drop a Macro onto the modulation slider, the Macro will now "
          "control how much modulation the LFO applies to the parameter.\n" },
        { "depthModulationSlider", HVXHelpTexts::depthModulationSlider,
          "Depth Modulation Slider\n\nAdjust the amount of depth modulation being applied to the primary "
          "modulator by dragging the circular slider.\n\nDepth modulation is the process of using a second "
          "modulator to affect the level of the first modulator. So, if you assign an LFO to a parameter and "
          "then drop a Macro onto the modulation slider, the Macro will now control how much modulation the "
          "LFO applies to the parameter.\n\nTo adjust the original modulation as if there were no depth "
          "modulation assigned, hold down the shift key and drag the modulation slider.\n\nRight-click to show "
          "options for bipolar modulation and update the modulation assignment." },
        { "viewModulationConnections", HVXHelpTexts::viewModulationConnections,
          "View Modulation Connections" },
};
// clang-format on

std::string bytesOf (const juce::String& text)
{
    // The raw pointer belongs to the JUCE string, so the bytes are copied into a std::string that
    // can outlive it, as the one made from a temporary would have to.
    return std::string (text.toRawUTF8());
}

// Comparing bytes instead of JUCE strings leaves no room for a conversion of the expected literal
// to hide a difference. The loop follows the rows, so a new help text is covered once it has a row
// here.
TEST (HelpTexts, EveryEntryEqualsTheTableByteForByte)
{
    // A mismatch does not end the loop; one run reports every differing text by its name.
    for (const auto& row : table)
        EXPECT_EQ (bytesOf (row.entry), std::string (row.expected)) << row.name;
}

// The places a transcription most easily loses, stated in bytes so that they do not depend on how
// either side writes its literals.
TEST (HelpTexts, KeepsTrailingBreaksInnerSpacesAndThePrivateUseCharacter)
{
    // The break at the very end shows nothing on screen and would be lost by trimming the text.
    EXPECT_TRUE (HVXHelpTexts::modulationSlider.endsWith ("parameter.\n"));
    // One space stands before the break and three after it; the three indent the continuation
    // under the text of its bullet. Both are part of the expected text.
    EXPECT_TRUE (HVXHelpTexts::softClipLimiter.contains ("useful \n   for preventing"));
    EXPECT_TRUE (HVXHelpTexts::softClipLimiter.contains ("more \n   aggressive sounds."));
    // The one entry that is a bare label, so it has no title line to separate from a body.
    EXPECT_FALSE (HVXHelpTexts::viewModulationConnections.containsChar ('\n'));

    const auto random = bytesOf (HVXHelpTexts::randomPreset);
    // Adding 2 steps over the two breaks themselves, so the paragraph starts at its first visible
    // character.
    const auto lastParagraph = random.substr (random.rfind ("\n\n") + 2);
    // U+E131 takes three bytes in UTF-8, ee 84 b1, and the fourth byte compared is the space after
    // it. The escapes keep this independent of the source file's encoding.
    EXPECT_EQ (lastParagraph.substr (0, 4), std::string ("\xee\x84\xb1 "));
    // The same character once more, now through JUCE's decoding: index 0 is a whole code point
    // here, not a byte. The first false leaves the breaks out of the result, the second keeps the
    // search case-sensitive.
    EXPECT_EQ (HVXHelpTexts::randomPreset.fromLastOccurrenceOf ("\n\n", false, false)[0], (juce::juce_wchar) 0xE131);
}

// Rules of form for the live texts, independent of the expected column: they would still catch a
// stray character that had been copied into both.
TEST (HelpTexts, TitledTextsHaveATitleAnEmptyLineAndOnlyTheSharedSymbols)
{
    // Three symbols of three bytes each. fromUTF8 is needed because the plain constructor from a
    // char pointer is meant for ASCII only. A text that uses a new symbol needs it added here.
    const juce::String allowedSymbols = juce::String::fromUTF8 ("\xe2\x80\xa2\xe2\x98\x80\xee\x84\xb1");

    for (const auto& row : table)
    {
        // Compared by address, not by content, so only this very entry is exempt, even if another
        // text came to read the same.
        if (&row.entry == &HVXHelpTexts::viewModulationConnections)
            continue; // a bare label

        // Without any break this returns the whole text; the remainder tested below is then empty
        // and the check for two breaks fails, as it should.
        const auto title = row.entry.upToFirstOccurrenceOf ("\n", false, false);
        EXPECT_FALSE (title.isEmpty()) << row.name;
        // The length counts characters, as substring does. For "Morph" it is 5, and the rest from
        // index 5 must begin with both breaks; a single break after the title fails.
        EXPECT_TRUE (row.entry.substring (title.length()).startsWith ("\n\n")) << row.name;
        EXPECT_FALSE (row.entry.containsChar ('\r')) << row.name;

        // Iterates over code points, so a symbol of several bytes is looked up once, as a whole.
        // Below 0x80 a line break passes and a tab (0x09) fails; from 0x80 up only the listed
        // symbols pass. The message gives the code in hex, since the character itself may not be
        // printable.
        for (auto c : row.entry)
            EXPECT_TRUE (c < 0x80 ? (c >= 0x20 || c == '\n') : allowedSymbols.containsChar (c))
                << row.name << " holds U+" << juce::String::toHexString ((int) c).toStdString();
    }
}

} // namespace
