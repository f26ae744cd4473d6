/*
 * Turns a parameter's state into label text, and confirmed text into a parameter value. Notices
 * and mode changes all pass through setDisplayMode, which asks textForMode for the text and adds
 * the brackets of a locked parameter. An edit goes the other way through textWasChanged, which
 * writes the value and then sets the mode again so that the label shows the parameter's own text
 * instead of the typed one.
 */
#include "gui/controls/HVXParameterLabel.h"

#include "foundation/HVXProcessorInterface.h"
#include "foundation/HVXSessionInfo.h"
#include "foundation/HVXTextHelpers.h"
#include "params/HVXModulationManager.h"
#include "params/HVXModulationRouting.h"

namespace
{
constexpr int textLength = 1024;
} // namespace

HVXParameterLabel::HVXParameterLabel (HVXProcessorInterface* processorToUse)
    : HVXLabel (processorToUse),
      HVXParameterControlBase (processorToUse)
{
}

HVXParameterLabel::~HVXParameterLabel() = default;

void HVXParameterLabel::setDisplayMode (DisplayMode mode, int modulatorIndex)
{
    // Kept so that refreshText can repeat the mode when a notice arrives.
    displayMode = mode;

    // textForMode clears this for text that must not look locked. Otherwise a locked parameter
    // named Cutoff reads [Cutoff].
    auto bracketsAllowed = true;
    auto text = textForMode (mode, modulatorIndex, bracketsAllowed);

    if (bracketsAllowed && isLocked())
        text = "[" + text + "]";

    setText (text.trim(), juce::dontSendNotification);
}

void HVXParameterLabel::refreshText()
{
    // The modulator index is not stored, so a refresh in the modulated mode shows the name until
    // the mode is set again with an index.
    setDisplayMode (displayMode, -1);
}

void HVXParameterLabel::updateFromParameter (float, float)
{
    refreshText();
}

void HVXParameterLabel::updateFromMapping()
{
    refreshText();
}

void HVXParameterLabel::updateLockDisplay()
{
    refreshText();
}

juce::String HVXParameterLabel::textForMode (DisplayMode mode, int modulatorIndex, bool& bracketsAllowed) const
{
    if (registered && parameter != nullptr)
    {
        if (mode == DisplayMode::value)
            return parameter->getText (parameter->getValue(), textLength);

        if (mode == DisplayMode::modulatedValue && modulatorIndex >= 0)
        {
            // A modulated value is what the modulation would make of the value; it is not the value
            // the user locked, so it goes without brackets.
            bracketsAllowed = false;
            // The sum is limited to the normalised range: 0.8 with an amount of 0.35 gives 1, and
            // 0.5 with -0.2 gives 0.3.
            const auto value = juce::jlimit (0.0f, 1.0f, parameter->getValue() + modulationAmount (modulatorIndex));
            return parameter->getText (value, textLength);
        }
    }

    // Reached in the name and random modes, without a modulator, and while unbound; an override is
    // shown even without a parameter.
    if (nameOverride.isNotEmpty())
        return nameOverride;

    return registered && parameter != nullptr ? parameter->getName (textLength) : juce::String();
}

float HVXParameterLabel::modulationAmount (int modulatorIndex) const
{
    auto* manager = processor != nullptr ? processor->getModulationManager() : nullptr;

    if (manager == nullptr)
        return 0.0f;

    // The parameter is not checked here: callers must be bound, as textForMode makes sure.
    const auto& definition = parameter->getDefinition();
    auto* routing = manager->getRouting();
    // Each modulator has its own input channel on the parameter's node, counted from the offset:
    // offset 8 and modulator 2 give channel 10.
    const auto depthModulated = definition.modulatable && routing != nullptr
                                && routing->isInputChannelConnected (definition.nodeId,
                                                                     definition.modulationIndexOffset + modulatorIndex);

    return depthModulated ? manager->getDepthModRange (parameterIndex, modulatorIndex)
                          : manager->getModulationAmount (parameterIndex, modulatorIndex);
}

bool HVXParameterLabel::isLocked() const
{
    auto* session = processor != nullptr ? processor->getSessionInfo() : nullptr;
    return session != nullptr && session->isParameterLocked (getBoundParameterId());
}

void HVXParameterLabel::textEditorReturnKeyPressed (juce::TextEditor&)
{
    textWasChanged();
}

void HVXParameterLabel::textWasChanged()
{
    // Setting the text calls this as well; only a confirmed edit commits.
    auto* editor = getCurrentTextEditor();

    // JUCE's setText takes the editor away before it calls this method, so a null editor marks a
    // change made by code.
    if (editor == nullptr)
        return;

    // Copied before the write, because the resulting notice can reach setText, which closes the
    // editor.
    const auto typed = editor->getText();

    if (registered && parameter != nullptr)
        writeParameterAsOneGesture (parameter->getValueForText (typed));

    // The label returns to what the pointer calls for: the value while hovered, else the name.
    setDisplayMode (isMouseOver (false) ? DisplayMode::value : DisplayMode::name, -1);
}

void HVXParameterLabel::editorShown (juce::TextEditor* editor)
{
    if (editor->getJustificationType() != juce::Justification (juce::Justification::centred))
        editor->setJustification (juce::Justification::centred);

    editor->setFont (getFont());
    // setFont affects only text entered later, so the text already there is changed separately.
    editor->applyFontToAllText (getFont());
    editor->setText (hvx::toAsciiAccidentals (editor->getText()), false);
    // The base class tells the label's listeners, so it comes after the editor is ready.
    juce::Label::editorShown (editor);
}
