#include "gui/editor/HVXVarnelFilterResponse_XYPad.h"

#include "params/HVXParameter.h"
#include "params/HVXParameterManager.h"
#include "plugin/HVXVarnelFilterNode.h"
#include "support/JuceTestEnvironment.h"
#include "support/TestProcessor.h"

#include <gtest/gtest.h>

using namespace varnel::test;
using Node = HVXVarnelFilterNode;

namespace
{
struct PadRig
{
    PadRig()
    {
        pad.setBounds (0, 0, 374, 171);
        pad.setParameters (parameter (Node::cutoffIndex), parameter (Node::resonanceIndex), parameter (Node::morphIndex));
        pad.refreshMappingRanges();
    }

    HVXParameter* parameter (int index) { return processor.getParameterManagerObject().getParameter (index); }

    // Switches a parameter's mapping as the node does when its mapping property changes, and lets
    // the notice reach the pad.
    void switchMapping (int index, int mapping)
    {
        parameter (index)->setCurrentMappingSkipModel (mapping);
        pumpMessages (20);
    }

    TestProcessor processor;
    HVXVarnelFilterResponse::XYPad pad { &processor };
};

TEST (ResponsePad, PlacesCutoffsOnTheDisplaysFrequencyAxis)
{
    PadRig rig;

    const struct
    {
        float hertz, x;
    } cases[] = {
        { 6.0f, 0.0f },
        { 20.0f, 26.65f },
        { 440.0f, 164.09f },
        { 2500.0f, 256.56f },
        { 20000.0f, 368.84f },
        { 22000.0f, 374.0f },
        { 30000.0f, 374.0f },
    };

    // Values outside the parameter's range are first snapped into it, so test the axis on
    // frequencies the Cutoff range holds, and the ends on the clamping.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hertz);
        const auto legal = rig.parameter (Node::cutoffIndex)->getCurrentMapping().snapToLegalValue (c.hertz);

        if (juce::approximatelyEqual (legal, c.hertz))
            EXPECT_NEAR (rig.pad.valueToX (c.hertz), c.x, 0.01f);
        else
            EXPECT_NEAR (rig.pad.valueToX (c.hertz), rig.pad.valueToX (legal), 1.0e-4f);
    }

    EXPECT_NEAR (rig.pad.xToValue (187.0f), 680.19f, 0.01f);
    EXPECT_NEAR (rig.pad.xToValue (rig.pad.valueToX (2500.0f)), 2500.0f, 0.05f);

    // Dragged to the left edge: 6 Hz, raised to the parameter's minimum.
    const auto& range = rig.parameter (Node::cutoffIndex)->getCurrentMapping().normalisableRange;
    EXPECT_FLOAT_EQ (rig.pad.xToValue (-10.0f), (float) range.start);
}

TEST (ResponsePad, FollowsTheTuneMappingWithNotesAndANarrowerTag)
{
    PadRig rig;
    EXPECT_FLOAT_EQ (rig.pad.valueTagWidth, 58.0f);

    rig.switchMapping (Node::cutoffIndex, 1);
    EXPECT_FLOAT_EQ (rig.pad.valueTagWidth, 40.0f);

    // The middle of the pad is note 76.54, which the note mapping rounds to 77; note 69 is 440 Hz.
    EXPECT_FLOAT_EQ (rig.pad.xToValue (187.0f), 77.0f);
    EXPECT_NEAR (rig.pad.valueToX (69.0f), 164.09f, 0.01f);

    rig.switchMapping (Node::cutoffIndex, 0);
    EXPECT_FLOAT_EQ (rig.pad.valueTagWidth, 58.0f);
}

TEST (ResponsePad, TheResonanceAxisReachesFivePercentBeyondTheRange)
{
    PadRig rig;
    EXPECT_FLOAT_EQ (rig.pad.yRange.start, -0.05f);
    EXPECT_FLOAT_EQ (rig.pad.yRange.end, 1.05f);

    // Comb and Phaser types: the bipolar range, zero resonance in the middle of the pad.
    rig.switchMapping (Node::resonanceIndex, 1);
    EXPECT_FLOAT_EQ (rig.pad.yRange.start, -1.1f);
    EXPECT_FLOAT_EQ (rig.pad.yRange.end, 1.1f);
    EXPECT_NEAR (rig.pad.valueToY (0.0f), 171.0f / 2.0f, 1.0e-3f);
}
} // namespace
