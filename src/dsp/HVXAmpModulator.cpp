/*
 * Restarts both oscillators and sets targets for the four smoothed values, which reach the
 * oscillators only when tick steps them.
 */
#include "dsp/HVXAmpModulator.h"

void HVXAmpModulator::prepare (float newSampleRate, float newBlockSize)
{
    HVXDSPBase<4>::prepare (newSampleRate, newBlockSize);

    for (auto* oscillator : { &leftOscillator, &rightOscillator })
    {
        oscillator->prepare (newSampleRate, newBlockSize);
        oscillator->setPhase (startPhase);
    }

    // Read after setPhase, so a modulation asked for before the first tick already belongs to the
    // start phase.
    leftOutput = leftOscillator.getCurrentSample();
    rightOutput = rightOscillator.getCurrentSample();
}

void HVXAmpModulator::setFrequencies (float leftHz, float rightHz) noexcept
{
    setSmoothedValue (leftFrequencyValue, leftHz);
    setSmoothedValue (rightFrequencyValue, rightHz);
}

void HVXAmpModulator::setPhaseOffsets (float leftCycles, float rightCycles) noexcept
{
    setSmoothedValue (leftPhaseOffsetValue, leftCycles);
    setSmoothedValue (rightPhaseOffsetValue, rightCycles);
}
