#include "gui/editor/HVXChangelogViewport.h"

#include "foundation/HVXDataFileReader.h"
#include "foundation/HVXDataFolders.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"

namespace
{
const juce::String headingCharacters { "0123456789." };
}

HVXChangelogViewport::ChangelogComponent::ChangelogComponent() = default;
HVXChangelogViewport::ChangelogComponent::~ChangelogComponent() = default;

void HVXChangelogViewport::ChangelogComponent::paint (juce::Graphics& g)
{
    textLayout.draw (g, juce::Rectangle<int> (textLeftInset, 0, getWidth(), getHeight()).toFloat());
}

HVXChangelogViewport::HVXChangelogViewport (HVXProcessorInterface* processor, juce::String version)
    : HVXComponent (processor),
      versionString (std::move (version))
{
    viewport.setViewedComponent (&contentComponent, false);
    viewport.setScrollBarsShown (true, false, true, false);
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::backgroundColourId, HVXPalette::grey2);
    viewport.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, HVXPalette::grey5);
    viewport.setScrollBarThickness (scrollBarThickness);
    addAndMakeVisible (viewport);

    loadNotesIfNeeded();
}

HVXChangelogViewport::~HVXChangelogViewport() = default;

void HVXChangelogViewport::resized()
{
    viewport.setBounds (getLocalBounds());
    loadNotesIfNeeded();
    buildLayoutIfNeeded();
}

void HVXChangelogViewport::visibilityChanged()
{
    if (isVisible())
    {
        loadNotesIfNeeded();
        buildLayoutIfNeeded();
    }
}

bool HVXChangelogViewport::isVersionHeading (const juce::String& line)
{
    const auto trimmed = line.trim();
    return trimmed.containsChar ('.') && trimmed.containsOnly (headingCharacters);
}

juce::AttributedString HVXChangelogViewport::buildText (const juce::String& notesText)
{
    // Notes written on Windows end their lines with CR LF, old Mac files with a lone CR: each is one
    // line break.
    const auto text = notesText.trim().replace ("\r\n", "\n").replaceCharacter ('\r', '\n');

    juce::StringArray lines;
    lines.addLines (text);

    juce::AttributedString result;
    result.setLineSpacing (0.0f);
    result.setWordWrap (juce::AttributedString::byWord);
    result.setReadingDirection (juce::AttributedString::natural);

    for (int index = 0; index < lines.size(); ++index)
    {
        const auto& line = lines[index];

        if (isVersionHeading (line))
        {
            if (index > 0)
                result.append ("\n", HVXFonts::text10());

            result.append (line.trim() + "\n", HVXFonts::text14());
        }
        else
        {
            result.append (line + "\n", HVXFonts::text10());
        }
    }

    result.setColour (HVXPalette::grey2);
    result.setJustification (juce::Justification::topLeft);
    return result;
}

juce::String HVXChangelogViewport::readBounded (const juce::File& file, size_t maxBytes)
{
    // Only a regular file of at most the release notes' cap is read: the file lies in the data
    // folder, where a FIFO or a link to a device would hold the editor.
    auto content = HVXDataFileReader::read (file, HVXDataFileReader::Kind::changelog);

    if (! content.bytes.has_value())
        return {};

    auto& bytes = *content.bytes;

    if (bytes.getSize() > maxBytes)
    {
        // Never show half a line, nor half a UTF-8 character.
        auto size = maxBytes;
        const auto* data = static_cast<const char*> (bytes.getData());

        while (size > 0 && data[size - 1] != '\n')
            --size;

        bytes.setSize (size);
    }

    return HVXDataFileReader::textOf (bytes).value_or (juce::String());
}

void HVXChangelogViewport::loadNotesIfNeeded()
{
    if (notes.isNotEmpty())
        return;

    // The version comes from the server; a text that is no plain version gives no file at all.
    const auto file = hvx::getChangelogFile (versionString);

    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return;

    notes = readBounded (file, maxChangelogBytes).trim();
}

void HVXChangelogViewport::buildLayoutIfNeeded()
{
    if (notes.isEmpty() || contentComponent.textLayout.getNumLines() > 0 || getWidth() <= 0)
        return;

    const auto contentWidth = getWidth() - scrollBarThickness;
    contentComponent.textLayout.createLayout (buildText (notes), (float) (contentWidth - textRightMargin));
    contentComponent.setBounds (contentComponent.getX(), contentComponent.getY(), contentWidth,
                                juce::roundToInt (contentComponent.textLayout.getHeight()) + extraContentHeight);
    contentComponent.setVisible (true);
}
