#pragma once

// One smoothed parameter of a DSP block: a linear or a multiplicative ramp that moves the value to
// a new target over a fixed number of samples, so that parameter changes never click.
//
// The ramp laws are JUCE's (linear: a constant increment; multiplicative: a constant factor, i.e.
// a straight line on the logarithm of the magnitude), but a new target that is approximately equal
// to the one in force is ignored, so float noise in the owner's parameters never restarts a ramp.
// The last step always lands exactly on the target.
class HVXSmoothedValue
{
public:
    // Ramp length in samples for a sample rate: floor (sampleRate * 0.00580498855561018), which is
    // 256 / 44100 in single precision widened to double. The product is just below 256 at
    // 44100 Hz, so the ramp there is 255 steps; below about 172.3 Hz it is 0 (values jump).
    static int rampLengthForSampleRate (float sampleRate) noexcept;

    HVXSmoothedValue() noexcept;

    // Selects the multiplicative ramp. Owners fix it in their constructor and never change it; a
    // multiplicative value must never be set to 0 or change sign.
    bool multiplicative = false;

    // Starts a ramp to `newValue` from the value reached so far, with the full ramp length. A value
    // approximately equal to the target in force is ignored; with a ramp length of 0 the value jumps.
    void setTargetValue (float newValue) noexcept;

    // Value and target become `newValue` at once, with no steps left.
    void setImmediately (float newValue) noexcept;

    // Advances the ramp by one step and returns the new value (the target when no ramp runs).
    float getNextValue() noexcept
    {
        auto& ramp = selectedRamp();

        if (ramp.countdown <= 0)
            return ramp.target;

        --ramp.countdown;

        if (ramp.countdown > 0)
            ramp.currentValue = multiplicative ? ramp.currentValue * ramp.step
                                               : ramp.currentValue + ramp.step;
        else
            ramp.currentValue = ramp.target;

        return ramp.currentValue;
    }

    // Advances the ramp by `numSteps` steps, leaving exactly the state that many getNextValue calls
    // would leave, without computing the values in between once the ramp has ended.
    void skip (int numSteps) noexcept
    {
        auto& ramp = selectedRamp();

        if (numSteps >= ramp.countdown)
        {
            if (ramp.countdown > 0)
            {
                ramp.currentValue = ramp.target;
                ramp.countdown = 0;
            }

            return;
        }

        for (int i = 0; i < numSteps; ++i)
            ramp.currentValue = multiplicative ? ramp.currentValue * ramp.step : ramp.currentValue + ramp.step;

        if (numSteps > 0)
            ramp.countdown -= numSteps;
    }

    // Writes the values of the next `numSteps` getNextValue calls to `destination`, one after the
    // other with the same arithmetic, and leaves the state those calls would leave.
    void fillNextValues (float* destination, int numSteps) noexcept
    {
        auto& ramp = selectedRamp();
        int i = 0;

        if (ramp.countdown > 0)
        {
            // The steps before the last one of the ramp, then the landing on the target.
            const int moving = numSteps < ramp.countdown - 1 ? numSteps : ramp.countdown - 1;
            auto value = ramp.currentValue;
            const auto step = ramp.step;

            if (multiplicative)
                for (; i < moving; ++i)
                    destination[i] = value = value * step;
            else
                for (; i < moving; ++i)
                    destination[i] = value = value + step;

            ramp.currentValue = value;
            ramp.countdown -= moving;

            if (i < numSteps)
            {
                ramp.currentValue = ramp.target;
                ramp.countdown = 0;
            }
        }

        for (; i < numSteps; ++i)
            destination[i] = ramp.target;
    }

    // The number of getNextValue calls that are still steps of a ramp.
    int getStepsLeft() const noexcept { return selectedRamp().countdown; }

    // Whether the next steps of this value and `other` give the same numbers bit for bit, whatever
    // the number of steps taken: the same law, present value, target, step and steps left.
    bool stepsLike (const HVXSmoothedValue& other) const noexcept;

    bool isSmoothing() const noexcept { return selectedRamp().countdown > 0; }
    float getTargetValue() const noexcept { return selectedRamp().target; }
    float getCurrentValue() const noexcept { return selectedRamp().currentValue; }

    // Gives both ramps a new length and stops both at their targets.
    void reset (int rampLength) noexcept;

private:
    // The state of one ramp law.
    struct Ramp
    {
        float currentValue = 0.0f;
        float target = 0.0f;
        float step = 0.0f;
        int countdown = 0;
        int stepsToTarget = 0;
    };

    Ramp linearRamp;
    Ramp multiplicativeRamp { 1.0f, 1.0f, 0.0f, 0, 0 };

    Ramp& selectedRamp() noexcept { return multiplicative ? multiplicativeRamp : linearRamp; }
    const Ramp& selectedRamp() const noexcept { return multiplicative ? multiplicativeRamp : linearRamp; }
};
