#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class HVXProcessorInterface;

// The product's look for JUCE's standard widgets, where the product's own components do not draw
// themselves: the embedded UI typeface for the family "Inter", pill scroll bars and text fields, a
// dot as tick mark, rounded gradient popup menus with "HEADER_" section headers, the drop-down
// popup's options, gradient tooltips and a red lasso. Every text field it fills (JUCE's file browser
// and alert fields among them) is a light pill with dark text, caret and selection on it. Alerts
// open centred on the window of the component they belong to, on its screen, with their icon inside
// them. Everything else is LookAndFeel_V4's.
//
// One instance serves every editor of a process as JUCE's default look-and-feel; the drop-down
// looks of the control kit derive from it. It keeps no drawing state, so every operation works from
// its arguments, the colour table, the palette and the font presets.
class HVXLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // Popup-menu texts that begin with this are drawn and sized as section headers.
    static inline const juce::String headerPrefix { "HEADER_" };

    static constexpr int scrollbarWidth = 6;
    static constexpr int comboBoxPopupItemHeight = 21;
    static constexpr float comboBoxPopupMinimumWidthFactor = 1.2f;
    static constexpr int tooltipWrapWidth = 350;
    static constexpr int alertIconInset = 12;
    static constexpr int alertIconSize = 56;

    HVXLookAndFeel();
    ~HVXLookAndFeel() override;

    // Set by whoever creates the look-and-feel; read by none of its own operations.
    HVXProcessorInterface* processor = nullptr;

    //==============================================================================
    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollBar, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;
    int getDefaultScrollbarWidth() override;
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;
    juce::Path getTickShape (float height) override;

    void fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message,
                                          const juce::String& button1, const juce::String& button2,
                                          const juce::String& button3, juce::MessageBoxIconType iconType,
                                          int numButtons, juce::Component* associatedComponent) override;
    void drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                       juce::TextLayout& textLayout) override;

    // Whether JUCE makes popup-menu windows opaque: when their background colour is opaque, or
    // where the system offers no semi-transparent windows (JUCE 7 on Linux without XRender). Such a
    // window is filled white before the panel is drawn, so the panel then has square corners.
    bool popupMenuWindowsAreOpaque();

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override;

    void drawCornerResizer (juce::Graphics& g, int width, int height, bool isMouseOver, bool isMouseDragging) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;

    void drawLasso (juce::Graphics& g, juce::Component& lassoComp) override;

    //==============================================================================
    // The tooltip's text laid out in text10 and grey2, wrapped by word at 350 pixels, with 3 extra
    // pixels between lines.
    static juce::TextLayout makeTooltipLayout (const juce::String& text);

    // The width of the text's glyphs on one line in the font (their bounding box, not their
    // advances), rounded up to a whole pixel.
    static int measureGlyphWidth (const juce::Font& font, const juce::String& text);

    // Where an alert of these bounds (its own coordinates) draws its icon: in the column left of the
    // text, inside the alert's edges.
    static juce::Rectangle<int> alertIconArea (juce::Rectangle<int> alertBounds);

    // The text after the first "HEADER_" found ignoring case; empty when there is none.
    static juce::String headerTitle (const juce::String& text);

private:
    void setTextFieldColours();
    static void drawAlertIcon (juce::Graphics& g, juce::MessageBoxIconType type, juce::Rectangle<int> area);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXLookAndFeel)
};
