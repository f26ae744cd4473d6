/*
 * Connects a drop-down's look to JUCE's combo box: it copies the text and popup settings once,
 * then answers JUCE's calls for the label, its placement and the menu options. The label gets its
 * colours and prefix when it is created, while font and justification are compared again whenever
 * it is positioned.
 */
#include "gui/controls/HVXDD_LookAndFeel.h"

#include "gui/controls/HVXDropdownBase.h"
#include "gui/controls/HVXDropdownStyleBase.h"
#include "gui/foundation/HVXLabel.h"

HVXDD_LookAndFeel::HVXDD_LookAndFeel (const HVXDropdownStyleBase& style, HVXProcessorInterface* processorToUse)
    : prefixText (style.prefixText),
      prefixColour (style.prefixColour),
      popupOffsetX (style.popupOffsetX),
      popupOffsetY (style.popupOffsetY),
      popupDirection (style.popupDirection),
      font (style.font),
      justification (style.justification),
      textColour (style.textColour)
{
    // An inherited member, so it cannot go in the initialiser list.
    processor = processorToUse;
}

HVXDD_LookAndFeel::~HVXDD_LookAndFeel() = default;

void HVXDD_LookAndFeel::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&)
{
    // The drop-down's look paints the body behind the combo box.
}

juce::Font HVXDD_LookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return font;
}

juce::Label* HVXDD_LookAndFeel::createComboBoxTextBox (juce::ComboBox& box)
{
    // The combo box takes ownership of the returned label and deletes it.
    auto* label = new HVXLabel (processor);
    label->textColour = textColour;
    label->darkenOnHover = true;
    label->setRepaintsOnMouseActivity (true);

    // A combo box of another type fails this cast and keeps the hover setting from above.
    if (auto* dropdown = dynamic_cast<HVXDropdownBase*> (&box))
    {
        label->darkenOnHover = dropdown->darkenTextOnHover;
        label->removedSubstrings = dropdown->hiddenTextParts;
    }

    if (label->getFont() != font)
        label->setFont (font);

    label->prefixText = prefixText;
    label->prefixColour = prefixColour;
    label->upperCase = false;
    return label;
}

void HVXDD_LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (0, 0, box.getWidth(), box.getHeight());

    if (label.getFont() != getComboBoxFont (box))
        label.setFont (getComboBoxFont (box));

    if (label.getJustificationType() != justification)
        label.setJustificationType (justification);
}

juce::PopupMenu::Options HVXDD_LookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // Moving the target area shifts the menu but not the box: with offsets 0 and 4 the menu is
    // placed as if the box were 4 pixels lower.
    const auto screenArea = box.getScreenBounds();
    return HVXLookAndFeel::getOptionsForComboBoxPopupMenu (box, label)
        .withPreferredPopupDirection (popupDirection)
        .withTargetScreenArea (screenArea.translated (popupOffsetX, popupOffsetY));
}
