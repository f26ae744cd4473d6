#pragma once

#include "gui/foundation/HVXLookAndFeel.h"

class HVXDropdownStyleBase;

// The combo-box look-and-feel a drop-down builds from its look: it draws no body of its own (the
// look paints behind the combo box), creates the text label that shows the selected item in the
// look's font, colour, prefix and justification, and places the popup menu. It copies the look's
// fields when it is built; later changes to the look reach it only through a new look-and-feel.
class HVXDD_LookAndFeel : public HVXLookAndFeel
{
public:
    HVXDD_LookAndFeel (const HVXDropdownStyleBase& style, HVXProcessorInterface* processor);
    ~HVXDD_LookAndFeel() override;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override;

    juce::String prefixText;
    juce::Colour prefixColour;
    int popupOffsetX = 0;
    int popupOffsetY = 0;
    juce::PopupMenu::Options::PopupDirection popupDirection;
    juce::Font font;
    juce::Justification justification;
    juce::Colour textColour;
};
