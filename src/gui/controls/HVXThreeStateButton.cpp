/*
 * Steps a value through three states on a mouse press and paints the state as colours. Reading and
 * writing follow the same order: the parameter first, then the property, then the button's own
 * field. A press goes from mouseDown through getState to writeState and then to the callback.
 * Paint reads the state afresh, so a change from elsewhere needs no more than a repaint.
 */
#include "gui/controls/HVXThreeStateButton.h"

#include "foundation/HVXProcessorInterface.h"
#include "gui/foundation/HVXPalette.h"

namespace
{
constexpr float hoverDarkening = 0.4f;
constexpr int iconAreaHalf = 10000;
} // namespace

HVXThreeStateButton::HVXThreeStateButton (HVXProcessorInterface* processor)
    : HVXComponent (processor),
      HVXParameterControlBase (processor),
      HVXValueTreeControlBase (processor)
{
    setBufferedToImage (true);
    getShadow().enabled = true;
    getShadow().hideWhenOwnerDisabled = false;
    setSize (defaultSize, defaultSize);
    updateFromParameter (0.0f, 0.0f);
    setOpaque (false);
    setRepaintsOnMouseActivity (true);
    getShadow().style = defaultShadowStyle;
    onStateChange = nullptr;
}

HVXThreeStateButton::~HVXThreeStateButton()
{
    onStateChange = nullptr;
    unbind();
}

int HVXThreeStateButton::getState() const
{
    // The cast cuts off the fraction, so a plain value of 1.9 reads as state 1.
    if (parameter != nullptr)
        return (int) parameter->getPlainValue();

    if (! propertyId.isNull())
        return (int) getPropertyValue();

    return ownState;
}

void HVXThreeStateButton::mouseDown (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    auto* services = HVXComponent::getProcessorInterface();

    // The fade-out has to finish before the state is written, and the sound comes back only after
    // the write.
    if (fadeOnChange && services != nullptr)
        services->fadeOutAndWait();

    const auto state = getState();
    // States 0 and 1 step up to 1 and 2; state 2 goes back to 0, and so does a value out of range
    // such as -1 or 5.
    writeState (state >= 0 && state < numStates - 1 ? state + 1 : 0);

    if (fadeOnChange && services != nullptr)
        services->resumeWithFadeIn();

    if (onStateChange)
        onStateChange();
}

void HVXThreeStateButton::writeState (int newState)
{
    if (parameter != nullptr)
    {
        // The state is first held inside the parameter's range and then normalised: in a linear
        // range of 0 to 2, state 1 becomes 0.5. The gesture around the write lets the host record
        // it as one edit.
        const auto& range = parameter->getCurrentMapping().normalisableRange;
        const auto normalised = (float) juce::jlimit (0.0, 1.0, range.convertTo0to1 (juce::jlimit (range.start, range.end, (double) newState)));
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalised);
        parameter->endChangeGesture();
        return;
    }

    if (! propertyId.isNull())
    {
        setPropertyValue (newState);
        return;
    }

    // Without a binding no update callback follows the write, so the repaint is asked for here.
    ownState = newState;
    repaint();
}

void HVXThreeStateButton::resized()
{
    outline.clear();
    // The half-pixel inset keeps the one-pixel outline inside the component: at a width of 24 the
    // ellipse runs from 0.5 to 23.5 and its stroke from 0 to 24. The lower limit of 0 avoids a
    // negative size.
    outline.addEllipse (0.5f, 0.5f, (float) juce::jmax (0, getWidth() - 1), (float) juce::jmax (0, getHeight() - 1));
    getShadow().setShadowPath (outline);
}

void HVXThreeStateButton::paintDisc (juce::Graphics& g, int state, bool hovered)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto across = [&] (juce::Colour a, juce::Colour b) { return juce::ColourGradient (a, 1.0f, 1.0f, b, w - 2.0f, h - 2.0f, false); };
    const juce::PathStrokeType stroke (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    struct Look
    {
        juce::Colour fillFrom, fillTo, hoveredOutline, outlineFrom, outlineTo;
    };

    static const Look looks[] = {
        { HVXPalette::grey8, HVXPalette::grey9, HVXPalette::purple2, HVXPalette::grey10, HVXPalette::grey10 },
        { HVXPalette::blue3, HVXPalette::purple2, HVXPalette::purple1, HVXPalette::purple2, HVXPalette::purple4 },
        { HVXPalette::red1, HVXPalette::orange1, HVXPalette::red1, HVXPalette::orange1, HVXPalette::red1 },
    };

    // The state indexes the table above, so a value outside it must stop here; no disc is drawn
    // then and the icon keeps its last colour.
    if (state < 0 || state >= numStates)
        return;

    const auto& look = looks[state];
    g.setGradientFill (across (look.fillFrom, look.fillTo));
    g.fillPath (outline);

    if (hovered)
        g.setColour (look.hoveredOutline);
    else
        g.setGradientFill (across (look.outlineFrom, look.outlineTo));

    g.strokePath (outline, stroke);
    icon.setColour (HVXPalette::grey1);
}

void HVXThreeStateButton::recolourIconAlone (int state, bool hovered)
{
    // Other states leave the icon's colour as it was.
    if (state == 0)
        icon.setColour (hovered ? HVXPalette::grey3 : HVXPalette::grey1);
    else if (state == 1 || state == 2)
    {
        const auto colour = state == 1 ? HVXPalette::blue1 : HVXPalette::orange1;
        icon.setColour (hovered ? colour.darker (hoverDarkening) : colour);
    }
}

void HVXThreeStateButton::paint (juce::Graphics& g)
{
    const auto state = getState();
    const auto hovered = isMouseOver (false);

    if (drawStyle == 0)
        paintDisc (g, state, hovered);
    else
        recolourIconAlone (state, hovered);

    // The area is far larger than the button but shares its centre, so the button's size does not
    // limit the icon. At a width of 24 it starts at 12 - 10000 = -9988 and is 20000 wide.
    icon.drawCentred (g, { (float) (getWidth() / 2 - iconAreaHalf), (float) (getHeight() / 2 - iconAreaHalf),
                           (float) (2 * iconAreaHalf), (float) (2 * iconAreaHalf) });
}

void HVXThreeStateButton::updateFromParameter (float, float)
{
    repaint();
}

void HVXThreeStateButton::updateFromProperty (const juce::Identifier&)
{
    repaint();
}
