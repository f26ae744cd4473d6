#include "support/SyntheticMouse.h"

namespace varnel::test
{
juce::MouseEvent makeMouseEvent (juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods,
                                 juce::Point<float> downPosition, int numberOfClicks, bool wasDragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, downPosition, now,
                             numberOfClicks, wasDragged);
}

void dragWithLeftButton (juce::Component& component, juce::Point<float> from, juce::Point<float> to, int steps)
{
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    component.mouseDown (makeMouseEvent (component, from, left, from));

    for (int i = 1; i <= steps; ++i)
        component.mouseDrag (makeMouseEvent (component, from + (to - from) * ((float) i / (float) steps), left, from, 1, true));

    component.mouseUp (makeMouseEvent (component, to, juce::ModifierKeys(), from, 1, true));
}
} // namespace varnel::test
