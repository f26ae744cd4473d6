#pragma once

#include "gui/foundation/HVXComponent.h"

// The release notes of one product version inside an update card: the "Changelog.txt" that the
// update check stored for that version, word-wrapped, with version numbers standing out as
// headings, scrolled vertically.
//
// The notes come from the maker's server, so the file is read at most once with success, bounded in
// size, and never inside paint: the viewport tries when it is built and again whenever it is shown
// or laid out while it has no text yet, and builds its layout once, at the first width it gets.
// Message thread only.
class HVXChangelogViewport : public HVXComponent
{
public:
    static constexpr int scrollBarThickness = 4;
    static constexpr int textRightMargin = 35;
    static constexpr int textLeftInset = 14;
    static constexpr int extraContentHeight = 16;
    // Larger notes are cut at the last line end before this many bytes.
    static constexpr size_t maxChangelogBytes = size_t { 256 } * 1024;

    // The scrolled content: it only draws the prepared layout.
    class ChangelogComponent : public juce::Component
    {
    public:
        ChangelogComponent();
        ~ChangelogComponent() override;
        void paint (juce::Graphics& g) override;

        juce::TextLayout textLayout;

    private:
        JUCE_DECLARE_NON_COPYABLE (ChangelogComponent)
    };

    HVXChangelogViewport (HVXProcessorInterface* processor, juce::String version);
    ~HVXChangelogViewport() override;

    void resized() override;
    void visibilityChanged() override;

    // Whether a line is a version heading: trimmed, it holds a full stop and only digits and full
    // stops.
    static bool isVersionHeading (const juce::String& line);

    // The notes as they are shown: line ends of any system become single line breaks, headings in
    // the 14 pt face with a blank line before every heading but the first, other lines as read in
    // the 10 pt face, all in grey2.
    static juce::AttributedString buildText (const juce::String& notes);

    // At most maxBytes of the file as text, cut at the last line end when the file is longer;
    // a byte-order mark dropped; empty when the file cannot be read or is no UTF-8 text.
    static juce::String readBounded (const juce::File& file, size_t maxBytes);

    const juce::String& getVersionString() const noexcept { return versionString; }
    const juce::String& getNotes() const noexcept { return notes; }
    juce::Viewport& getViewport() noexcept { return viewport; }
    ChangelogComponent& getContent() noexcept { return contentComponent; }

private:
    void loadNotesIfNeeded();
    void buildLayoutIfNeeded();

    juce::String versionString;
    juce::String notes;
    juce::Viewport viewport;
    ChangelogComponent contentComponent;

    JUCE_DECLARE_NON_COPYABLE (HVXChangelogViewport)
};
