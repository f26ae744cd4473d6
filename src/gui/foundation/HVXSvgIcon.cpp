/*
 * Keeps an icon both as SVG text and as the drawable parsed from it, and recolours it by editing
 * the text. New data is decoded and parsed, then given the current colour if one was set before. A
 * recolour rewrites attributes, stores the result as the new text and parses that for the
 * drawable, so each recolour starts from the result of the last one, not from the original bytes.
 * Drawing changes no state.
 */
#include "gui/foundation/HVXSvgIcon.h"

namespace
{
std::unique_ptr<juce::XmlElement> parseSvgDocument (const juce::String& text)
{
    auto xml = juce::XmlDocument::parse (text);

    // The root may carry a namespace prefix, as in svg:svg. Text that does not parse and text with
    // another root both give null, so callers need one test.
    if (xml == nullptr || ! xml->hasTagNameIgnoringNamespace ("svg"))
        return {};

    return xml;
}

void replaceExistingAttribute (juce::XmlElement& element, const juce::Identifier& name, const juce::String& value)
{
    // Presence alone counts, whatever the value, so an element that inherits its paint goes on
    // inheriting it.
    if (element.hasAttribute (name.toString()))
        element.setAttribute (name, value);
}

void replaceExistingAttribute (juce::XmlElement& element, const juce::Identifier& name, double value)
{
    if (element.hasAttribute (name.toString()))
        element.setAttribute (name, value);
}

void recolourElement (juce::XmlElement& element, HVXSvgIcon::RecolourMode mode, const juce::String& colourText, float opacity)
{
    if (mode == HVXSvgIcon::RecolourMode::fillOnly || mode == HVXSvgIcon::RecolourMode::fillAndStroke)
    {
        replaceExistingAttribute (element, "fill", colourText);
        replaceExistingAttribute (element, "fill-opacity", (double) opacity);
    }

    if (mode == HVXSvgIcon::RecolourMode::strokeOnly || mode == HVXSvgIcon::RecolourMode::fillAndStroke)
    {
        replaceExistingAttribute (element, "stroke", colourText);
        replaceExistingAttribute (element, "stroke-opacity", (double) opacity);
    }
}
} // namespace

void HVXSvgIcon::setSvgData (const void* data, size_t size)
{
    if (data == svgData)
        return;

    svgData = data;
    svgSize = size;

    const auto* bytes = static_cast<const char*> (data);
    // The pointer and the size are tested before the first byte is read; a leading zero byte
    // counts as no text.
    const auto hasText = bytes != nullptr && size > 0 && bytes[0] != 0;
    svgText = hasText ? juce::String::fromUTF8 (bytes, (int) size) : juce::String();

    rebuildDrawable();

    // The new text still has its own colours. Force is needed because the colour passed is the one
    // already held.
    if (recolourActive)
        setColour (colour, true);
}

void HVXSvgIcon::setColour (juce::Colour newColour, bool force)
{
    if (newColour == colour && ! force && ! recolourPending)
        return;

    colour = newColour;

    if (svgText.isNotEmpty())
    {
        if (auto document = parseSvgDocument (svgText))
        {
            // Alpha goes into the opacity, not the hex text: 0x8000ff00 gives "ff00", padded to
            // "#00ff00", and 128 / 255, about 0.5.
            const auto colourText = "#" + juce::String::toHexString ((int) (colour.getARGB() & 0x00ffffffu)).paddedLeft ('0', 6);
            const auto opacity = (float) colour.getAlpha() / 255.0f;

            for (auto* child : document->getChildIterator())
            {
                recolourElement (*child, recolourMode, colourText, opacity);

                for (auto* grandchild : child->getChildIterator())
                    recolourElement (*grandchild, recolourMode, colourText, opacity);
            }

            svgText = document->toString();
            rebuildDrawable();
        }
    }

    // Set even without usable text, so a colour chosen before the icon is applied by the next
    // setSvgData.
    recolourActive = true;
    recolourPending = false;
}

void HVXSvgIcon::setRecolourMode (RecolourMode mode)
{
    recolourMode = mode;
    recolourPending = true;
}

void HVXSvgIcon::drawFitted (juce::Graphics& g, juce::Rectangle<float> area) const
{
    draw (g, area, true);
}

void HVXSvgIcon::drawCentred (juce::Graphics& g, juce::Rectangle<float> area) const
{
    draw (g, area, false);
}

void HVXSvgIcon::rebuildDrawable()
{
    // Cleared first, so that text that fails to parse leaves no drawable of the former icon
    // behind.
    drawable.reset();

    if (auto document = parseSvgDocument (svgText))
    {
        auto parsed = juce::Drawable::createFromSVG (*document);

        // JUCE's SVG reader builds a composite; take it over only as one.
        if (dynamic_cast<juce::DrawableComposite*> (parsed.get()) != nullptr)
            drawable.reset (static_cast<juce::DrawableComposite*> (parsed.release()));
    }
}

void HVXSvgIcon::draw (juce::Graphics& g, juce::Rectangle<float> area, bool fitted) const
{
    if (svgText.isEmpty() || drawable == nullptr)
        return;

    juce::AffineTransform placement;
    const auto content = drawable->getContentArea();

    if (content.getWidth() > 0.0f && content.getHeight() > 0.0f)
    {
        const auto scale = fitted ? juce::jmin (area.getWidth() / content.getWidth(), area.getHeight() / content.getHeight())
                                  : 1.0f;
        // Content of 24 x 24 at the origin, fitted into 48 x 36 at (10, 10), gets scale 1.5 and
        // moves to (16, 10). Content with no width or height skips this and its division.
        placement = juce::AffineTransform::scale (scale).translated (
            (area.getWidth() - content.getWidth() * scale) / 2.0f + area.getX() - content.getX() * scale,
            (area.getHeight() - content.getHeight() * scale) / 2.0f + area.getY() - content.getY() * scale);
    }

    drawable->draw (g, 1.0f, placement.rotated (angle, area.getCentreX(), area.getCentreY()));
}
