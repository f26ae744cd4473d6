#pragma once

#include "gui/controls/HVXButtonStyleBase.h"

// An icon alone, coloured by the button's state: the flat icon looks. They differ in whether a
// held-down button shows the on-and-hovered colour, whether the second icon stands in while the
// button is on, and whether the icon is centred on whole pixels.
class HVXFlatIconLook : public HVXButtonStyleBase
{
public:
    struct Options
    {
        bool showsHeldDown = false;
        bool secondIconWhenOn = false;
        bool centresOnWholePixels = false;
    };

    HVXFlatIconLook (HVXButton& owner, Options options);
    ~HVXFlatIconLook() override;

    void paint (juce::Graphics& g, bool mouseOver, bool buttonDown) override;

private:
    juce::Point<float> iconCentre() const;

    const Options options;
};
