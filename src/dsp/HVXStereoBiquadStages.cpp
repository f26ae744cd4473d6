/*
 * Advances two stereo biquad sections of the same Cascade in one loop, through cursors that hold
 * the filter states locally from construction until finish writes them back.
 */
#include "dsp/HVXStereoBiquadStages.h"

template <int Cascade>
void HVXStereoBiquadStages<Cascade>::processRunFramesInSeries (HVXStereoBiquadStages& a, const DesignRun& runA,
                                                               HVXStereoBiquadStages& b, const DesignRun& runB,
                                                               float* left, float* right, std::ptrdiff_t stride,
                                                               int numFrames) noexcept
{
    // Frame 0 is filtered ahead of the loop, so an empty run has to leave before left[0] and
    // right[0] are touched.
    if (numFrames <= 0)
        return;

    // Each cursor copies its section's states here, so a and b must be distinct sections, or the
    // second finish would overwrite the first's states.
    RunCursor cursorA (a, runA), cursorB (b, runB);
    cursorA.filter (0, left[0], right[0]);

    for (int i = 1; i < numFrames; ++i)
    {
        cursorA.filter (i, left[i * stride], right[i * stride]);
        // Frame i - 1 already holds a's output from the previous pass; three frames run as a0, a1
        // b0, a2 b1, b2.
        cursorB.filter (i - 1, left[(i - 1) * stride], right[(i - 1) * stride]);
    }

    const auto last = numFrames - 1;
    // With one frame the loop is skipped, and b takes frame 0 here.
    cursorB.filter (last, left[last * stride], right[last * stride]);

    cursorA.finish();
    cursorB.finish();
}

template <int Cascade>
void HVXStereoBiquadStages<Cascade>::processRunFramesOfTwo (HVXStereoBiquadStages& a, const DesignRun& runA,
                                                            float* leftA, float* rightA, HVXStereoBiquadStages& b,
                                                            const DesignRun& runB, float* leftB, float* rightB,
                                                            std::ptrdiff_t stride, int numFrames) noexcept
{
    // Two independent recursions in one loop, so that each one's latency hides the other's.
    RunCursor cursorA (a, runA), cursorB (b, runB);

    for (int i = 0; i < numFrames; ++i)
    {
        cursorA.filter (i, leftA[i * stride], rightA[i * stride]);
        cursorB.filter (i, leftB[i * stride], rightB[i * stride]);
    }

    cursorA.finish();
    cursorB.finish();
}

// The two forms of the stages, compiled once here.
template class HVXStereoBiquadStages<0>;
template class HVXStereoBiquadStages<1>;
