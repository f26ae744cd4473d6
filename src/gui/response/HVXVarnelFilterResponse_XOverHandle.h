#pragma once

#include "gui/foundation/HVXComponent.h"

#include <functional>

class HVXParameter;

// The invisible strip over the response display's crossover line that the user drags left and
// right to move the low-band crossover. It paints nothing: it turns horizontal drags into values
// of the "LowCrossoverFreq" parameter on the display's frequency scale (one complete host gesture
// per drag step that changes the value), keeps its centre on the owner's vertical middle, manages
// the cursor and hands double-clicks to a hook.
//
// The owner (the response display) sizes it, shows it only while the low band is active and
// places it at the present crossover frequency whenever it updates its curve. Message thread only.
class HVXVarnelFilterResponse_XOverHandle : public HVXComponent
{
public:
    // What the handle reads from the display that owns it.
    class Owner
    {
    public:
        virtual ~Owner() = default;

        // The owner's size in pixels; the handle's centre ranges over 0..width.
        virtual int getDisplayWidth() const = 0;
        virtual int getDisplayHeight() const = 0;

        // The "LowCrossoverFreq" parameter, or null before the filter view bound the controls.
        virtual HVXParameter* getCrossoverParameter() const = 0;

        // Whether the filter view has bound the display to the filter node; until then a drag
        // moves the handle but writes nothing.
        virtual bool hasFilterNode() const = 0;
    };

    HVXVarnelFilterResponse_XOverHandle (HVXProcessorInterface* processor, Owner& owningDisplay);
    ~HVXVarnelFilterResponse_XOverHandle() override;

    // Called on a double-click when set; the display resets the crossover to its default with it.
    std::function<void()> onDoubleClick;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;

    //==============================================================================
    // The mapping of a drag, apart for the tests.

    // The position 0..1 of a handle centre at `centreX` on an owner `ownerWidth` pixels wide;
    // a width of 0 or less (a display not laid out yet) gives 0.
    static float positionForCentre (float centreX, int ownerWidth) noexcept;

    // The normalised value of `parameter` for the frequency at `position` on the display's scale:
    // the frequency snapped to a legal value of the parameter's current mapping, rounded to float,
    // converted through the same mapping and limited to 0..1.
    static float normalisedValueForPosition (const HVXParameter& parameter, float position);

    // The centre, in whole pixels with halves rounded up, of a handle at `position` on an owner of
    // the given size.
    static juce::Point<int> centreForPosition (float position, int ownerWidth, int ownerHeight) noexcept;

private:
    juce::ComponentDragger dragger;
    Owner& owner;

    void writeCrossover (float position);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXVarnelFilterResponse_XOverHandle)
};
