/*
 * Turns pointer input on a pad into values of up to three parameters and draws the handle that
 * shows them. Mouse handlers convert pixels to values, either along two straight axes or through a
 * square-to-disc mapping, and write them with HVXGestureWrites. The handle is then placed from the
 * parameters' own values, not from the pointer, so snapping and changes made elsewhere show alike.
 * The flags dragging and zDrag link mouseDown, mouseDrag and mouseUp, and also steer the cursor,
 * the wheel and the colours. Positions depend on the component's size, so resized() recomputes the
 * disc before placing the handle.
 */
#include "gui/controls/HVXXYPad.h"

#include "foundation/HVXTextHelpers.h"
#include "gui/controls/HVXGestureWrites.h"
#include "gui/foundation/HVXFonts.h"
#include "gui/foundation/HVXPalette.h"

#include <cmath>

namespace
{
constexpr double discInverseFactor = 2.828427; // 2 sqrt 2
constexpr juce::uint8 haloAlpha = 0x40;
constexpr float innerDisc = 5.0f;
constexpr float centreDisc = 7.0f;
constexpr float activeDarkening = 0.125f;
constexpr float tagY = 12.0f;
constexpr float tagHeight = 18.0f;
constexpr float tagCorner = 8.0f;
constexpr float tagTextIndent = 8.0f;

// The amount is capped at half of each side, so a small box shrinks to its own centre instead of
// sliding past it: a box 8 wide reduced by 5 is reduced by 4 and ends with width 0 in the middle.
juce::Rectangle<float> reduced (juce::Rectangle<float> box, float amount)
{
    return box.reduced (juce::jmin (amount, box.getWidth() / 2.0f), juce::jmin (amount, box.getHeight() / 2.0f));
}

// A range may run backwards, while jlimit needs its lower bound first, so the ends are sorted
// here. With start 1 and end 0, a value of 1.5 becomes 1.
float clampTo (float value, HVXXYPad::Range range)
{
    return juce::jlimit (juce::jmin (range.start, range.end), juce::jmax (range.start, range.end), value);
}
} // namespace

HVXXYPad::HVXXYPad (HVXProcessorInterface* processorToUse)
    : HVXComponent (processorToUse)
{
    resized();
}

// The parameters are not owned, yet they are called here, so each one must outlive the pad or be
// replaced through setParameters first.
HVXXYPad::~HVXXYPad()
{
    for (auto* parameter : { xParameter, yParameter, zParameter })
        if (parameter != nullptr)
            parameter->removeListener (this);
}

// Any of the three may be null, which leaves that axis without effect. The old parameters are left
// before the new ones are joined, so a replaced parameter no longer calls this pad.
void HVXXYPad::setParameters (HVXParameter* x, HVXParameter* y, HVXParameter* z)
{
    for (auto* parameter : { xParameter, yParameter, zParameter })
        if (parameter != nullptr)
            parameter->removeListener (this);

    xParameter = x;
    yParameter = y;
    zParameter = z;

    for (auto* parameter : { xParameter, yParameter, zParameter })
        if (parameter != nullptr)
            parameter->addListener (this);

    placeHandle();
}

void HVXXYPad::valueChanged (const juce::String&)
{
    placeHandle();
}

//==============================================================================
float HVXXYPad::snapToMapping (const HVXParameter* parameter, float plainValue)
{
    // Without a parameter there are no legal steps to snap to, so the value passes unchanged.
    return parameter != nullptr ? parameter->getCurrentMapping().snapToLegalValue (plainValue) : plainValue;
}

// Drag starts are stored normalised and converted here at each use, so the mapping in force at
// that moment applies.
float HVXXYPad::plainOf (const HVXParameter& parameter, float normalisedValue)
{
    return parameter.getCurrentMapping().convertFrom0to1 (normalisedValue);
}

// Clamping first keeps the handle's centre within the pad. The ends of xRange must differ, as
// their difference is the divisor; a reversed range works: start 1, end 0, value 0.25 and width
// 200 give 150.
float HVXXYPad::valueToX (float value)
{
    return (clampTo (value, xRange) - xRange.start) * (float) getWidth() / (xRange.end - xRange.start);
}

// Pixels count downwards, so the start of the range lies at the bottom edge: with range 0 to 1 and
// height 100, the value 0.25 gives y = 75.
float HVXXYPad::valueToY (float value)
{
    const auto h = (float) getHeight();
    return h - (clampTo (value, yRange) - yRange.start) * h / (yRange.end - yRange.start);
}

float HVXXYPad::xToValue (float x)
{
    // A pad without width has no scale: it names the present value.
    if (getWidth() == 0)
        return xParameter != nullptr ? xParameter->getPlainValue() : xRange.start;

    // A drag can leave the pad, so the result is clamped before it is snapped: with width 200 and
    // range 0 to 1, x = 250 gives 1.25 and then 1.
    return snapToMapping (xParameter, clampTo (xRange.start + (xRange.end - xRange.start) * x / (float) getWidth(), xRange));
}

float HVXXYPad::yToValue (float y)
{
    if (getHeight() == 0)
        return yParameter != nullptr ? yParameter->getPlainValue() : yRange.start;

    const auto h = (float) getHeight();
    // Undoes valueToY, measuring up from the bottom edge: with height 100 and range 0 to 1, y = 75
    // gives -25 / -100 = 0.25.
    return snapToMapping (yParameter, clampTo (yRange.start + (y - h) * (yRange.end - yRange.start) / (0.0f - h), yRange));
}

// Expects both values in 0 to 1, regardless of xRange and yRange, and bends that square onto the
// disc so that its edges land on the rim. For the corner (1, 1), u and v are 1, each offset is the
// radius times sqrt (0.5), about 0.707, and the distance from the centre is exactly one radius.
juce::Point<float> HVXXYPad::valuesToDiscPosition (float xValue, float yValue)
{
    const auto u = 2.0 * xValue - 1.0;
    const auto v = 2.0 * yValue - 1.0;
    const auto x = discCentre.x + discRadius * u * std::sqrt (std::max (0.0, 1.0 - v * v / 2.0));
    const auto y = discCentre.y - discRadius * v * std::sqrt (std::max (0.0, 1.0 - u * u / 2.0));
    return { (float) x, (float) y };
}

std::pair<float, float> HVXXYPad::discPositionToValues (juce::Point<float> position)
{
    // Without a usable disc there is nothing to measure against, so the present values are
    // returned and a write of them moves nothing.
    if (getWidth() == 0 || getHeight() == 0 || discRadius < 1.0f)
        return { xParameter != nullptr ? xParameter->getPlainValue() : 0.0f,
                 yParameter != nullptr ? yParameter->getPlainValue() : 0.0f };

    auto u = (double) (position.x - discCentre.x) / discRadius;
    auto v = (double) (discCentre.y - position.y) / discRadius;
    const auto lengthSquared = u * u + v * v;

    // A point beyond the rim is pulled back onto it in the same direction: (3, 4) has length 5 and
    // becomes (0.6, 0.8). The handle thus follows a pointer that circles outside the disc.
    if (lengthSquared > 1.0)
    {
        const auto length = std::sqrt (lengthSquared);
        u /= length;
        v /= length;
    }

    // Inverse of valuesToDiscPosition. At u = v = 0.7071, g is 0 and k * u is 2, so x = 0.5 *
    // (sqrt (4) - sqrt (0)) = 1, which becomes the value 1. Rounding can push the second root's
    // argument just below zero there, hence the max, which avoids a NaN.
    const auto g = u * u - v * v;
    const auto k = discInverseFactor;
    const auto x = 0.5 * (std::sqrt (std::max (0.0, 2.0 + g + k * u)) - std::sqrt (std::max (0.0, 2.0 + g - k * u)));
    const auto y = 0.5 * (std::sqrt (std::max (0.0, 2.0 - g + k * v)) - std::sqrt (std::max (0.0, 2.0 - g - k * v)));
    return { (float) juce::jlimit (0.0, 1.0, (x + 1.0) / 2.0), (float) juce::jlimit (0.0, 1.0, (y + 1.0) / 2.0) };
}

//==============================================================================
void HVXXYPad::resized()
{
    discCentre = { (float) getWidth() * 0.5f, (float) getHeight() * 0.5f };
    // Half a handle is left free so that it stays within the pad's width at the rim: width 200 and
    // a handle 20 wide give a radius of 90.
    discRadius = (float) getWidth() * 0.5f - handleBounds.getWidth() * 0.5f;
    placeHandle();
}

void HVXXYPad::placeHandle()
{
    // An axis without a parameter keeps this middle position; the disc needs both parameters,
    // because each coordinate depends on both values.
    juce::Point<float> centre ((float) getWidth() * 0.5f, (float) getHeight() * 0.5f);

    if (discLayout)
    {
        if (xParameter != nullptr && yParameter != nullptr)
            centre = valuesToDiscPosition (xParameter->getPlainValue(), yParameter->getPlainValue());
    }
    else
    {
        if (xParameter != nullptr)
            centre.x = valueToX (xParameter->getPlainValue());

        if (yParameter != nullptr)
            centre.y = valueToY (yParameter->getPlainValue());
    }

    handleBounds.setPosition (centre - juce::Point<float> (handleBounds.getWidth(), handleBounds.getHeight()) * 0.5f);
    repaint();
}

// Tests the handle's bounding box, not its round shape, with one extra pixel on each side. A
// handle at x = 90 with width 20 accepts 89 up to, but not including, 111.
bool HVXXYPad::isInHandle (juce::Point<float> point) const
{
    const auto x = handleBounds.getX() - 1.0f;
    const auto y = handleBounds.getY() - 1.0f;
    return point.x >= x && point.y >= y && point.x < x + std::max (handleBounds.getWidth() + 2.0f, 0.0f)
           && point.y < y + std::max (handleBounds.getHeight() + 2.0f, 0.0f);
}

bool HVXXYPad::hitTest (int x, int y)
{
    const juce::Point<float> point ((float) x, (float) y);

    if (discLayout)
    {
        // The disc test comes before the flags below, so in this layout only the handle takes the
        // mouse, and only within a circle around the centre.
        const auto reach = std::max ((float) getWidth(), (float) getHeight()) * 0.5f;
        return isInHandle (point) && point.getDistanceSquaredFrom (discCentre) <= reach * reach;
    }

    // In these modes the pad needs events away from the handle as well. Otherwise a miss lets the
    // mouse reach whatever lies behind. wheelActive belongs here because a wheel step can move the
    // handle from under the pointer, and the next step must still arrive.
    if (jumpToClick || wheelActive || handleOnlyUnderPointer)
        return juce::Component::hitTest (x, y);

    return isInHandle (point);
}

//==============================================================================
void HVXXYPad::startDrag (const juce::MouseEvent& event)
{
    setMouseCursor (dragCursor);
    dragging = true;
    zDrag = event.mods.isCtrlDown();
    dragStartPosition = event.position;

    if (xParameter != nullptr)
        dragStartValues[0] = xParameter->getValue();

    if (zDrag && zParameter != nullptr)
        dragStartValues[2] = zParameter->getValue();
    else if (yParameter != nullptr)
        dragStartValues[1] = yParameter->getValue();
}

void HVXXYPad::mouseDown (const juce::MouseEvent& event)
{
    wheelActive = false;

    if (! isInHandle (event.position) || ! isMouseOver (false))
    {
        // Clearing both flags makes mouseDrag ignore the rest of this press.
        if (! jumpToClick)
        {
            dragging = false;
            zDrag = false;
            return;
        }

        if (! discLayout)
        {
            if (xParameter != nullptr)
                HVXGestureWrites::setPlainValueWithGesture (*xParameter, xToValue (event.position.x));

            if (yParameter != nullptr)
                HVXGestureWrites::setPlainValueWithGesture (*yParameter, yToValue (event.position.y));
        }
        else if (xParameter != nullptr && yParameter != nullptr)
        {
            const auto [xValue, yValue] = discPositionToValues (event.position);
            HVXGestureWrites::setPlainValueWithGesture (*xParameter, xValue);
            HVXGestureWrites::setPlainValueWithGesture (*yParameter, yValue);
        }
    }

    // Comes after the jump's writes, so the drag starts from the new values rather than those
    // before the click.
    startDrag (event);
}

void HVXXYPad::mouseDrag (const juce::MouseEvent& event)
{
    if (! dragging && ! zDrag)
        return;

    // Pressing or releasing Ctrl in mid-drag starts afresh from the current pointer and values;
    // otherwise the distance already covered on one axis would be applied to the other.
    if (zParameter != nullptr && event.mods.isCtrlDown() != zDrag)
        startDrag (event);

    if (! discLayout)
    {
        const auto dx = dragStartPosition.x - event.position.x;
        const auto dy = dragStartPosition.y - event.position.y;

        if (zDrag && zParameter != nullptr)
        {
            const auto height = juce::jmax (1.0f, (float) getHeight());
            // The pad's full height spans z's whole normalised range: with height 200, moving up
            // 50 pixels from 0.5 gives 0.75.
            const auto n = juce::jlimit (0.0f, 1.0f, dy / height + dragStartValues[2]);
            HVXGestureWrites::setPlainValueWithGesture (*zParameter, plainOf (*zParameter, n));
        }
        else if (yParameter != nullptr)
        {
            // The offset is applied to the starting position, so grabbing the handle off-centre
            // causes no jump and snapping errors do not add up over the events.
            HVXGestureWrites::setPlainValueWithGesture (*yParameter, yToValue (valueToY (plainOf (*yParameter, dragStartValues[1])) - dy));
        }

        if (xParameter != nullptr)
            HVXGestureWrites::setPlainValueWithGesture (*xParameter, xToValue (valueToX (plainOf (*xParameter, dragStartValues[0])) - dx));
    }
    else if (xParameter != nullptr && yParameter != nullptr)
    {
        // The disc follows the pointer itself rather than an offset from the start, and Ctrl does
        // not bring in z here.
        const auto [xValue, yValue] = discPositionToValues (event.position);
        HVXGestureWrites::setPlainValueWithGesture (*xParameter, xValue);
        HVXGestureWrites::setPlainValueWithGesture (*yParameter, yValue);
    }

    placeHandle();
}

void HVXXYPad::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
    zDrag = false;
    repaint();
}

void HVXXYPad::mouseDoubleClick (const juce::MouseEvent&)
{
    // Defaults are normalised, hence the other write call than in a drag. The z parameter keeps
    // its value.
    if (xParameter != nullptr)
        HVXGestureWrites::setValueWithGesture (*xParameter, xParameter->getDefaultValue());

    if (yParameter != nullptr)
        HVXGestureWrites::setValueWithGesture (*yParameter, yParameter->getDefaultValue());
}

void HVXXYPad::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (! wheelEnabled || dragging || zDrag || discLayout)
        return;

    // Undoes the system's reversed scrolling, so the same wheel movement changes the value in the
    // same direction under either setting.
    const auto delta = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
    HVXParameter* target = nullptr;

    // A z parameter claims the wheel, and then only over the handle; without one, y is preferred
    // and x is the fallback.
    if (zParameter != nullptr)
    {
        if (! isInHandle (event.position) || ! isMouseOver (false))
            return;

        target = zParameter;
    }
    else
    {
        target = yParameter != nullptr ? yParameter : xParameter;
    }

    if (target == nullptr)
        return;

    // Set before the write, which may move the handle away; hitTest then accepts the whole pad
    // until the next press.
    wheelActive = true;
    HVXGestureWrites::setValueWithGesture (*target, target->getValue() + wheelStep * delta);
}

void HVXXYPad::mouseMove (const juce::MouseEvent& event)
{
    if (dragCursor != juce::MouseCursor())
    {
        const auto overHandle = isInHandle (event.position) && isMouseOver (false);
        setMouseCursor (overHandle || dragging || zDrag ? dragCursor : juce::MouseCursor());
    }

    // The highlight depends on where in the pad the pointer is, so moves repaint as well as
    // entering and leaving.
    repaint();
}

void HVXXYPad::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void HVXXYPad::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

//==============================================================================
bool HVXXYPad::isHandleUnderPointer() const
{
    // Where the pointer is, is a question to the window system: asked only while it is over the pad.
    if (! isMouseOver (false))
        return false;

    const auto position = getLocalPoint (nullptr, juce::Desktop::getInstance().getMainMouseSource().getScreenPosition()).roundToInt();
    return isInHandle (position.toFloat());
}

bool HVXXYPad::shouldShowHandle() const
{
    if (! handleOnlyUnderPointer)
        return true;

    // A touch counts only while it drags, as a finger has no hovering state; a mouse counts as
    // soon as it is over the pad itself.
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.getComponentUnderMouse() == this && (source.isDragging() || ! source.isTouch()))
            return true;

    return false;
}

void HVXXYPad::paint (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState saved (g);

    if (! clipPath.isEmpty())
        g.reduceClipRegion (clipPath);

    const auto hovered = isHandleUnderPointer();
    const auto active = dragging || zDrag;

    if (shouldShowHandle())
        drawHandle (g, hovered, active);

    // The tag does not depend on shouldShowHandle, and a width of zero turns it off.
    if ((active || hovered) && valueTagWidth > 0.0f)
        drawValueTag (g);
}

void HVXXYPad::drawHandle (juce::Graphics& g, bool hovered, bool active)
{
    const auto box = handleBounds;
    const auto lit = hovered || active;

    // Discs are painted from the outside in. With a box 24 wide, innerDisc leaves 14 and
    // centreDisc 10, so a ring 2 pixels wide stays visible. A style without a case draws no
    // handle.
    switch (handleStyle)
    {
        case 1:
            if (lit)
            {
                g.setColour (HVXPalette::pink1.withAlpha (haloAlpha));
                g.fillEllipse (box);
            }

            g.setColour (HVXPalette::purple1);
            g.fillEllipse (reduced (box, innerDisc));
            g.setColour (lit ? HVXPalette::grey1 : HVXPalette::purple2);
            g.fillEllipse (reduced (box, centreDisc));
            break;

        case 2:
            if (lit)
            {
                g.setColour (HVXPalette::purple2.withAlpha (haloAlpha));
                g.fillEllipse (box);
                g.setColour (active ? HVXPalette::purple2 : HVXPalette::purple1);
                // The half-pixel inset keeps the one-pixel outline, which is centred on its path,
                // inside the box.
                g.drawEllipse (reduced (box, 0.5f), 1.0f);
            }

            g.setColour (HVXPalette::grey1);
            g.fillEllipse (reduced (box, innerDisc));
            g.setColour (active ? HVXPalette::purple2.darker (activeDarkening) : HVXPalette::purple2);
            g.fillEllipse (reduced (box, centreDisc));
            break;

        case 3:
            g.setColour (HVXPalette::grey1);
            g.drawLine (box.getCentreX(), box.getY(), box.getCentreX(), box.getBottom(), 2.0f);
            break;

        case 4:
        {
            const auto c = active ? HVXPalette::purple2 : HVXPalette::purple1;

            if (lit)
            {
                g.setColour (c.withAlpha (haloAlpha));
                g.fillEllipse (box);
                g.setColour (c);
                g.drawEllipse (box, 1.0f);
            }

            g.setColour (HVXPalette::grey1);
            g.fillEllipse (reduced (box, innerDisc));
            g.setColour (hovered && ! active ? HVXPalette::purple1 : HVXPalette::purple2);
            g.fillEllipse (reduced (box, centreDisc));
            break;
        }

        default:
            break;
    }
}

void HVXXYPad::drawValueTag (juce::Graphics& g)
{
    if (xParameter == nullptr)
        return;

    const auto w = (float) getWidth();
    juce::Path tag;
    // Only the left corners are rounded, since the tag sits flush against the pad's right edge.
    tag.addRoundedRectangle (w - valueTagWidth, tagY, valueTagWidth, tagHeight, tagCorner, tagCorner, true, false, true, false);
    g.setColour (HVXPalette::grey2);
    g.fillPath (tag);

    const auto& mapping = xParameter->getCurrentMapping();
    const auto text = hvx::toAsciiAccidentals (mapping.valueToText (xParameter->getPlainValue(), true));
    // Capping the indent keeps the text width from going negative: a tag 5 wide gets an indent of
    // 5 and no room for text.
    const auto indent = std::min (valueTagWidth, tagTextIndent);
    g.setColour (HVXPalette::grey9);
    g.setFont (HVXFonts::text10());
    g.drawText (text, juce::Rectangle<float> (w - valueTagWidth + indent, tagY, valueTagWidth - indent, tagHeight),
                juce::Justification::centredLeft, true);
}
