#include "gui/response/HVXVarnelFilterResponse_XOverHandle.h"

#include "foundation/HVXApproximatelyEqual.h"
#include "gui/response/HVXDisplayFrequencyScale.h"
#include "params/HVXParameter.h"

#include <algorithm>
#include <cmath>

HVXVarnelFilterResponse_XOverHandle::HVXVarnelFilterResponse_XOverHandle (HVXProcessorInterface* processor,
                                                                          Owner& owningDisplay)
    : HVXComponent (processor), owner (owningDisplay)
{
}

HVXVarnelFilterResponse_XOverHandle::~HVXVarnelFilterResponse_XOverHandle() = default;

void HVXVarnelFilterResponse_XOverHandle::mouseEnter (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
}

void HVXVarnelFilterResponse_XOverHandle::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void HVXVarnelFilterResponse_XOverHandle::mouseDown (const juce::MouseEvent& event)
{
    dragger.startDraggingComponent (this, event);

    // The line under the pointer shows where the crossover goes; a cursor on top would hide it.
    setMouseCursor (juce::MouseCursor::NoCursor);
}

void HVXVarnelFilterResponse_XOverHandle::mouseUp (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
}

void HVXVarnelFilterResponse_XOverHandle::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick();
}

void HVXVarnelFilterResponse_XOverHandle::mouseDrag (const juce::MouseEvent& event)
{
    dragger.dragComponent (this, event, nullptr);

    const float position = positionForCentre ((float) getX() + (float) getWidth() * 0.5f, owner.getDisplayWidth());

    // A display not laid out yet has no scale to read a frequency from.
    if (owner.hasFilterNode() && owner.getDisplayWidth() > 0)
        writeCrossover (position);

    // Only the horizontal part of a drag counts: the handle always spans the display's height.
    setCentrePosition (centreForPosition (position, owner.getDisplayWidth(), owner.getDisplayHeight()));
}

void HVXVarnelFilterResponse_XOverHandle::writeCrossover (float position)
{
    auto* parameter = owner.getCrossoverParameter();

    if (parameter == nullptr)
        return;

    const float normalised = normalisedValueForPosition (*parameter, position);

    if (hvx::approximatelyEqual (normalised, parameter->getValue()))
        return;

    // Each step is a gesture of its own, so a host records the drag as a series of edits.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalised);
    parameter->endChangeGesture();
}

float HVXVarnelFilterResponse_XOverHandle::positionForCentre (float centreX, int ownerWidth) noexcept
{
    if (ownerWidth <= 0)
        return 0.0f;

    const float position = centreX / (float) ownerWidth;

    if (! (position > 0.0f))
        return 0.0f;

    return std::min (position, 1.0f);
}

float HVXVarnelFilterResponse_XOverHandle::normalisedValueForPosition (const HVXParameter& parameter, float position)
{
    const auto& mapping = parameter.getCurrentMapping();
    const float frequency = HVXDisplayFrequencyScale::positionToFrequency (position);
    const float snapped = (float) mapping.snapToLegalValue (frequency);

    return std::clamp (mapping.convertTo0to1 (snapped), 0.0f, 1.0f);
}

juce::Point<int> HVXVarnelFilterResponse_XOverHandle::centreForPosition (float position, int ownerWidth,
                                                                         int ownerHeight) noexcept
{
    return { (int) std::floor (position * (float) ownerWidth + 0.5f), (int) std::floor ((float) ownerHeight * 0.5f + 0.5f) };
}
