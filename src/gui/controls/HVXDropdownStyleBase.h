#pragma once

#include "gui/controls/HVXButtonLookTable.h"
#include "gui/foundation/HVXSvgIcon.h"

#include <juce_gui_basics/juce_gui_basics.h>

class HVXProcessorInterface;

// The look of a drop-down: its arrow buttons' geometry and icons, its text's colours, font,
// justification and inset, its popup menu's placement, its shadow, and the background it paints
// behind the combo box and the arrows. The drop-down reads the fields each time it applies the look.
class HVXDropdownStyleBase
{
public:
    // An embedded SVG text and its size in bytes.
    struct Svg
    {
        const char* data = nullptr;
        int size = 0;
    };

    HVXDropdownStyleBase();
    virtual ~HVXDropdownStyleBase();

    // Draws the background into the drop-down's area (only its width and height count).
    virtual void paint (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Path outline, bool mouseOver,
                        juce::String text, HVXProcessorInterface* processor) = 0;

    HVXSvgIcon chevronIcon;
    int arrowMargin = 5;
    int arrowWidth = 15;
    bool showArrows = true;
    int popupOffsetX = 0;
    int popupOffsetY = 0;
    juce::PopupMenu::Options::PopupDirection popupDirection = juce::PopupMenu::Options::PopupDirection::downwards;
    juce::Colour iconColour;
    juce::Colour iconOverColour;
    juce::Colour iconOnColour;
    juce::Colour iconOnOverColour;
    juce::Colour separatorColour;
    juce::String prefixText;
    juce::Colour prefixColour { 0x00000000 };
    int textInset = 0;
    juce::Font font;
    juce::Justification justification { juce::Justification::centred };
    juce::Colour textColour;
    bool drawSeparators = true;
    bool drawChevron = true;
    int chevronWidth = 9;
    int arrowButtonStyle = HVXButtonLookTable::flatSvg;
    Svg previousArrowSvg;
    Svg nextArrowSvg;
    HVXSvgIcon::RecolourMode arrowIconColourMode = HVXSvgIcon::RecolourMode::strokeOnly;
    Svg chevronSvg;
    bool shadowEnabled = true;
    int shadowStyle = 10;

protected:
    // The separators inside the arrows and the chevron near the right end, as the fields ask.
    void paintSeparatorsAndChevron (juce::Graphics& g, int width, int height);

    JUCE_DECLARE_NON_COPYABLE (HVXDropdownStyleBase)
};
