#pragma once

#include "gui/foundation/HVXComponent.h"
#include "params/HVXParameter.h"

// Two parameters as the position of a draggable handle: one horizontal, one vertical, and an
// optional third one moved by vertical drags with ctrl held or by the wheel over the handle. The
// handle moves on a square grid or on a disc (the unit square mapped onto a circle). Every mouse
// event that changes a value is one complete host gesture. The value-to-position conversions are
// virtual, so that a subclass can give an axis its own scale.
//
// Message thread only.
class HVXXYPad : public HVXComponent,
                 public HVXParameter::Listener
{
public:
    struct Range
    {
        float start, end;
    };

    explicit HVXXYPad (HVXProcessorInterface* processor);
    ~HVXXYPad() override;

    // Follows these parameters (any may be null) instead of the present ones.
    void setParameters (HVXParameter* x, HVXParameter* y, HVXParameter* z);

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    virtual float valueToX (float value);
    virtual float valueToY (float value);
    virtual float xToValue (float x);
    virtual float yToValue (float y);
    virtual juce::Point<float> valuesToDiscPosition (float xValue, float yValue);
    virtual std::pair<float, float> discPositionToValues (juce::Point<float> position);
    virtual void drawValueTag (juce::Graphics& g);
    virtual void drawHandle (juce::Graphics& g, bool hovered, bool active);

    void valueChanged (const juce::String& parameterId) override;

    // Whether a point lies in the handle's box grown by one pixel on each side.
    bool isInHandle (juce::Point<float> point) const;

    Range xRange { -0.05f, 1.05f };
    Range yRange { -0.05f, 1.05f };
    HVXParameter* xParameter = nullptr;
    HVXParameter* yParameter = nullptr;
    HVXParameter* zParameter = nullptr;
    bool discLayout = false;
    juce::Point<float> discCentre;
    float discRadius = 0.0f;
    float dragStartValues[3] = { 0.0f, 0.0f, 0.0f };
    bool dragging = false;
    bool zDrag = false;
    bool wheelActive = false;
    bool handleOnlyUnderPointer = false;
    bool wheelEnabled = true;
    bool jumpToClick = true;
    juce::Rectangle<float> handleBounds { 0.0f, 0.0f, 22.0f, 22.0f };
    juce::Point<float> dragStartPosition;
    int handleStyle = 1;
    float valueTagWidth = 58.0f;
    juce::Path clipPath;
    juce::MouseCursor dragCursor;

    static constexpr float wheelStep = 0.5f;

protected:
    void placeHandle();

private:
    void startDrag (const juce::MouseEvent& event);
    bool isHandleUnderPointer() const;
    bool shouldShowHandle() const;
    static float snapToMapping (const HVXParameter* parameter, float plainValue);
    static float plainOf (const HVXParameter& parameter, float normalisedValue);

    JUCE_DECLARE_NON_COPYABLE (HVXXYPad)
};
