/*
 * Defines the tooltip texts as constants, each built from one literal through the same UTF-8
 * conversion. The header must stay included: a const at namespace scope is private to its file
 * unless an extern declaration comes first, so an entry missing from the header could not be
 * linked to from elsewhere. The entries are built in the order written here, but their order
 * against statics of other files is not fixed, so no static initialiser elsewhere may read one.
 */
#include "gui/help/HVXHelpTexts.h"

// Every text is a finished UTF-8 literal in this one file, so no entry depends on a constant of
// another file being built first. Characters outside ASCII are written as their UTF-8 bytes and
// closed off in a literal of their own, so that no text after them can extend the escape.
namespace
{
// Names the encoding explicitly, because JUCE's plain String constructor for char pointers expects
// ASCII and would not read the multi-byte characters below as UTF-8. The text must not be null and
// must end in a zero byte, as a literal does; the characters are copied.
juce::String fromUtf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}
} // namespace

namespace HVXHelpTexts
{
// The pattern of the entries with a body: the break ending the title and the one standing alone
// make the empty line between them. This body is also broken by hand into short lines, and each
// such break parts two words, so no space goes before it.
const juce::String filterType = fromUtf8 (
    "Filter Type\n"
    "\n"
    "Choose from a variety of filter types,\n"
    "including morphing, comb, formant, and more.");

const juce::String cutoff = fromUtf8 (
    "Cutoff\n"
    "\n"
    "Adjust the filter's frequency in Hz or as\n"
    "a semitone offset in key track mode.");

// Two paragraphs, each broken by hand. The lone break between them makes the empty line; without
// it the second paragraph would run on as another line of the first.
const juce::String morph = fromUtf8 (
    "Morph\n"
    "\n"
    "Manipulate the internal filter configurations to\n"
    "create more nuanced and complex effects.\n"
    "\n"
    "The filter will be changed in different ways\n"
    "depending on the selected filter type.");

const juce::String resonance = fromUtf8 (
    "Resonance\n"
    "\n"
    "Adjust the resonance of the filter.\n"
    "\n"
    "Higher values will result in sharper\n"
    "peaks in the frequency spectrum.");

// Here a paragraph is one long line, left for the display to wrap. Adjacent literals are joined
// with nothing between them, so the space closing "filtering " is what keeps it apart from
// "effects."; a break in the source is not a break in the text.
const juce::String spread = fromUtf8 (
    "Spread\n"
    "\n"
    "Adjust the relative cutoff of the left and right channels to create wide stereo filtering "
    "effects.\n"
    "\n"
    "Positive values gradually increase the right filter and lower the left filter. Negative values "
    "have the opposite effect.");

const juce::String cutoffTune = fromUtf8 (
    "Cutoff Tune\n"
    "\n"
    "When active, the filter cutoff will\n"
    "be set using exact note values.");

// The last sentence refers to the control of the cutoffTune entry by name, so a new title there
// needs a change here too.
const juce::String ampMod = fromUtf8 (
    "Amp Mod\n"
    "\n"
    "Add audio rate amplitude modulation that follows the filter's cutoff frequency.\n"
    "\n"
    "This is useful for creating additional harmonics and tonal filter effects, especially when "
    "combined with the cutoff Tune mode.");

const juce::String crossoverFrequency = fromUtf8 (
    "Crossover Frequency\n"
    "\n"
    "Adjust the crossover frequency.\n"
    "\n"
    "This setting can preserve the lower harmonics of your sound, but it can also be modulated to "
    "create unique filter movements.");

const juce::String lowCrossover = fromUtf8 (
    "Low Crossover\n"
    "\n"
    "Activate a multi-band crossover that can be used to preserve the lower frequencies.\n"
    "\n"
    "This is especially useful for bass patches, but you can achieve interesting results with other "
    "sounds too.");

const juce::String monoLows = fromUtf8 (
    "Mono Lows\n"
    "\n"
    "When activated, the low-frequency band will be summed to mono, eliminating any out-of-phase "
    "differences between the stereo channels.");

const juce::String cutoffFollow = fromUtf8 (
    "Cutoff Follow\n"
    "\n"
    "Adjust the depth of modulation applied by the\n"
    "internal envelope follower to the Cutoff.");

// Nearly the sentence of cutoffFollow, but the line breaks one word earlier, before "the", so one
// entry is not simply the other with the name exchanged.
const juce::String morphFollow = fromUtf8 (
    "Morph Follow\n"
    "\n"
    "Adjust the depth of modulation applied by\n"
    "the internal envelope follower to Morph.");

// The title does not say whose attack is meant; the body has to name the envelope follower. The
// same holds for followerReleaseTime.
const juce::String followerAttackTime = fromUtf8 (
    "Attack Time\n"
    "\n"
    "Set the amount of time it takes for the envelope follower to reach the maximum level of the "
    "input signal.");

const juce::String followerReleaseTime = fromUtf8 (
    "Release Time\n"
    "\n"
    "Set the amount of time it takes for the envelope follower to return to a lower value when the "
    "input signal becomes quieter.");

const juce::String dryWet = fromUtf8 (
    "Dry Wet\n"
    "\n"
    "Adjust the balance between the processed wet\n"
    "signal and the unprocessed dry signal.");

const juce::String inputGain = fromUtf8 (
    "Input Gain\n"
    "\n"
    "Adjust the gain being sent into the effect.");

// Refers to the control of the inputGain entry, whose own text does not mention that this mode
// changes which signal the gain reaches.
const juce::String inputSendMode = fromUtf8 (
    "Input Send Mode\n"
    "\n"
    "When active, the Input gain will only affect the signal that is being sent into the effect, "
    "leaving the dry signal unaffected.\n"
    "\n"
    "Try combining this with automation or modulation to send only certain parts of your input "
    "through the effect.");

const juce::String outputGain = fromUtf8 (
    "Output Gain\n"
    "\n"
    "Adjust the gain at the very end of the effect's processing chain. This can be useful for "
    "compensating for gain changes or creative effects.");

// Each of the three settings opens with a marker character of three UTF-8 bytes. The two longer
// ones are broken by hand: the second line starts with three spaces as an indent, and the space
// before the break belongs to the text as well.
const juce::String softClipLimiter = fromUtf8 (
    "Soft Clip Limiter\n"
    "\n"
    "Enable a soft clipping \"glue\" limiter that prevents output levels above 0 dB:\n"
    "\n"
    "\xe2\x80\xa2"
    " Off: The limiter is disabled.\n"
    "\n"
    "\xe2\x80\xa2"
    " Purple: Gentle limiting and saturation. This style is useful \n"
    "   for preventing overs while maintaining a smoother sound.\n"
    "\n"
    "\xe2\x80\xa2"
    " Orange: Punchy soft clipping. This style is great for more \n"
    "   aggressive sounds.");

const juce::String tooltipMode = fromUtf8 (
    "Tooltip Mode\n"
    "\n"
    "When active, hovering over a control will display its tooltip.");

const juce::String savePreset = fromUtf8 (
    "Save Preset\n"
    "\n"
    "Save the current settings as a preset in the User folder.");

// The space before "Be" matters too: B and e are hexadecimal digits, so in one literal and without
// that space, \xb1Be would be read as a single escape too large for a char.
const juce::String randomPreset = fromUtf8 (
    "Random Preset\n"
    "\n"
    "Randomly select a preset from the entire preset library.\n"
    "\n"
    "\xee\x84\xb1"
    " Be sure to save your current preset before randomizing.");

// Unlike the other entries, this one ends in a line break. Its last paragraph, on depth
// modulation, stands word for word in depthModulationSlider as well, so a change to one belongs in
// both.
const juce::String modulationSlider = fromUtf8 (
    "Modulation Slider\n"
    "\n"
    "Adjust how much modulation is applied to the parameter by dragging the circular slider.\n"
    "\n"
    "Right-click to show options for bipolar modulation and update the modulation assignment.\n"
    "\n"
    "Drop another modulator onto this slider to modulate its depth.\n"
    "\n"
    "Depth modulation is the process of using a second modulator to affect the level of the first "
    "modulator. So, if you assign an LFO to a parameter and then drop a Macro onto the modulation "
    "slider, the Macro will now control how much modulation the LFO applies to the parameter.\n");

// Shares its second paragraph with modulationSlider, and its closing one on the right-click; only
// the paragraph on the shift key is found here alone.
const juce::String depthModulationSlider = fromUtf8 (
    "Depth Modulation Slider\n"
    "\n"
    "Adjust the amount of depth modulation being applied to the primary modulator by dragging the "
    "circular slider.\n"
    "\n"
    "Depth modulation is the process of using a second modulator to affect the level of the first "
    "modulator. So, if you assign an LFO to a parameter and then drop a Macro onto the modulation "
    "slider, the Macro will now control how much modulation the LFO applies to the parameter.\n"
    "\n"
    "To adjust the original modulation as if there were no depth modulation assigned, hold down the "
    "shift key and drag the modulation slider.\n"
    "\n"
    "Right-click to show options for bipolar modulation and update the modulation assignment.");

// A title alone, with no line break or body, so code that splits an entry at its empty line must
// cope with finding none.
const juce::String viewModulationConnections = fromUtf8 (
    "View Modulation Connections");
} // namespace HVXHelpTexts
