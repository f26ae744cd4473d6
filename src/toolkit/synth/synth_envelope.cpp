/*
 * Renders a level curve by walking a graph of stages, each with a shape, level, time and
 * successor. Triggers and edits of the graph only post an event; the next render applies it, then
 * alternates between writing the stage in force and entering its successor until the block is
 * full. The last level written is handed to the next stage as its start. One extra entry past the
 * configured stages serves as the resting stage.
 */
#include "toolkit/synth/synth.h"
#include "toolkit/synth/synth_common.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
using namespace synth;

constexpr int minStages = 3;
constexpr int roomyStages = 4;
constexpr float minLength = 1.0f;
constexpr float maxLength = 500000.0f;
// Counted down like any other length: at 48 kHz it lasts about 12.4 hours, after which the stage's
// successor is entered.
constexpr int32_t holdForever = int32Max;
constexpr float silentLevel = 1e-5f;
// e^-12 is about 6e-6, so a decay from full level ends below silentLevel.
constexpr int32_t decayTimeConstants = 12;

enum Event : int32_t
{
    startEvent = 0,
    releaseEvent = 1,
    stopEvent = 2,
};

// The order matters: parameter values are clamped between easeIn and exponential, and entering a
// stage treats whatever lies outside easeIn to sCurve as exponential.
enum Shape : int32_t
{
    easeIn = 0,
    easeOut = 1,
    softEaseOut = 2,
    linear = 3,
    sCurve = 4,
    exponential = 5,
};

enum ParamKind
{
    timeParam = 0,
    timeDepthParam = 1,
    levelParam = 2,
    velocityDepthParam = 3,
    shapeParam = 4,
    nextParam = 5,
    releaseStageParam = 6,
};

// Keeps only the newest event. The counter tells render how many posts are unacknowledged, and it
// runs the newest event once for each of them.
void postEvent (EnvelopeGenerator* env, int32_t event)
{
    env->event = event;
    env->eventCount = wrapAdd (env->eventCount, 1);
}

// Rounded half away from zero and clamped into [lo, hi].
int32_t roundedIndex (float value, int32_t lo, int32_t hi)
{
    return std::clamp (roundToInt32 ((double) value), lo, hi);
}

// Every change of the stage graph stops the envelope, so that it never runs a half-edited graph.
void setNext (EnvelopeGenerator* env, int stage, int32_t next)
{
    env->next[stage] = next;
    postEvent (env, stopEvent);
}

// An index equal to stageCount selects the resting stage, which makes a release act like a stop.
void setReleaseStage (EnvelopeGenerator* env, int32_t stage)
{
    env->releaseStage = stage;
    postEvent (env, stopEvent);
}

void enterExponential (EnvelopeGenerator* env, float start, float target, int32_t length)
{
    // The recurrence x = c1 * x + c0 settles where x = c0 / (1 - c1), which is the target: length
    // 100 and target 0.5 give c1 = 0.99 and c0 = 0.005. A length of 1 gives c1 = 0 and reaches the
    // target at once.
    env->c1 = 1.0f - 1.0f / (float) length;
    if (std::fabs (target) > silentLevel)
    {
        // Holds, approaching the target with a time constant of the stage's length.
        env->c0 = target / (float) length;
        env->remaining = holdForever;
        env->x = start;
        return;
    }

    // A decay toward silence: twelve time constants when the previous stage left something to
    // decay (judged by its curve register), silence held for ever otherwise.
    env->c0 = 0.0f;
    // The register still belongs to the previous stage here, so it must be tested before it is
    // overwritten. It holds a level after a linear or exponential stage, but a position from 0 to
    // 1 after the other shapes.
    if (std::fabs (env->x) > silentLevel)
    {
        env->remaining = decayTimeConstants * length;
        env->x = start;
    }
    else
    {
        env->remaining = holdForever;
        env->x = 0.0f;
    }
}

// Steps the register before evaluating, so a stage of length 4 is sampled at 0.25, 0.5, 0.75 and 1
// and its last sample lands on the target. With a count of zero the previous level is returned.
template <typename Value>
float writeCurve (EnvelopeGenerator* env, float* out, int count, Value value)
{
    float x = env->x, v = env->lastLevel;
    for (int i = 0; i < count; ++i)
    {
        x += env->dx;
        v = value (x);
        out[i] = v;
    }
    env->x = x;
    return v;
}

// Writes count samples of the stage in force and returns the last of them.
float writeStage (EnvelopeGenerator* env, float* out, int count)
{
    const float c0 = env->c0, c1 = env->c1, c2 = env->c2;
    switch (env->shape[env->stage])
    {
        case easeIn:
            return writeCurve (env, out, count, [=] (float x) { return c1 * x * x + c0; });
        case easeOut:
        // Both shapes are the same quadratic; only the coefficients set on entry differ.
        case softEaseOut:
            return writeCurve (env, out, count, [=] (float x) { return (c2 * x + c1) * x + c0; });
        case linear:
            return writeCurve (env, out, count, [] (float x) { return x; });
        case sCurve:
            return writeCurve (env, out, count, [=] (float x) { return (c2 * x + c1) * x * x + c0; });
        default:
        {
            float x = env->x;
            for (int i = 0; i < count; ++i)
            {
                x = c1 * x + c0;
                out[i] = x;
            }
            env->x = x;
            return count > 0 ? x : env->lastLevel;
        }
    }
}
} // namespace

EnvelopeGenerator* synth_env_init (EnvelopeGenerator* env, float longest, float shortest, int stages)
{
    const int s = stages >= roomyStages ? stages : minStages;
    // The entry at index s is the resting stage: exponential, level 0 and its own successor. The
    // setters reject that index, so it keeps these values.
    const auto entries = (size_t) s + 1;
    // The arrays are owned locally until all five exist, so a failed allocation frees the earlier
    // ones and leaves env untouched.
    auto shape = std::make_unique<int32_t[]> (entries);
    auto next = std::make_unique<int32_t[]> (entries);
    auto level = std::make_unique<float[]> (entries);
    auto time = std::make_unique<float[]> (entries);
    auto timeDepth = std::make_unique<float[]> (entries);
    std::fill_n (shape.get(), entries, (int32_t) exponential);
    std::fill_n (next.get(), entries, s);

    env->stageCount = s;
    env->shape = shape.release();
    env->next = next.release();
    env->level = level.release();
    env->time = time.release();
    env->timeDepth = timeDepth.release();

    env->releaseStage = s;
    env->stage = s;
    env->remaining = holdForever;
    env->lastLevel = 0.0f;
    env->velocityDepth = 0.0f;
    env->event = env->eventCount = env->eventAck = 0;
    env->c0 = env->c1 = env->c2 = env->x = env->dx = 0.0f;

    const float shortestLength = clampf (shortest, minLength, maxLength);
    const float longestLength = clampf (longest, minLength, maxLength);
    // Stage lengths are in samples and spread geometrically; storing the root and half the log
    // lets the entry code square the result. For 100 to 10000 samples, time 0.5 gives 10 x e^1.151
    // = 31.6, squared 1000.
    env->sqrtMinLength = std::sqrt (shortestLength);
    env->halfLogRange = 0.5f * std::log (longestLength / shortestLength);
    return env;
}

void synth_env_free (EnvelopeGenerator* env)
{
    delete[] env->shape;
    delete[] env->next;
    delete[] env->level;
    delete[] env->time;
    delete[] env->timeDepth;
    env->shape = env->next = nullptr;
    env->level = env->time = env->timeDepth = nullptr;
}

// Takes effect at the start of the next render call, not at a sample within a block. An unknown
// event is acknowledged there without changing the stage.
void synth_env_trigger (EnvelopeGenerator* env, int event)
{
    postEvent (env, event);
}

void synth_env_set_param (EnvelopeGenerator* env, int kind, float value, int stage)
{
    const int32_t s = env->stageCount;
    // Calls with another index are ignored for the per-stage kinds; velocity depth and release
    // stage don't use the index.
    const bool stageValid = stage >= 0 && stage < s;
    switch (kind)
    {
        case timeParam:
            if (stageValid)
                env->time[stage] = clampf (value, 0.0f, 1.0f);
            break;
        case timeDepthParam:
            if (stageValid)
                env->timeDepth[stage] = clampf (value, -1.0f, 1.0f);
            break;
        case levelParam:
            if (stageValid)
                env->level[stage] = clampf (value, -1.0f, 1.0f);
            break;
        case velocityDepthParam:
            env->velocityDepth = clampf (value, 0.0f, 1.0f);
            break;
        case shapeParam:
            if (stageValid)
                env->shape[stage] = roundedIndex (value, easeIn, exponential);
            break;
        case nextParam:
            if (stageValid)
                setNext (env, stage, roundedIndex (value, 0, s));
            break;
        case releaseStageParam:
            setReleaseStage (env, roundedIndex (value, 0, s));
            break;
        default:
            break;
    }
}

// Stage times and their depths stay as they were, and an unknown kind changes nothing. The setNext
// and setReleaseStage calls also stop a running envelope.
void synth_env_preset (EnvelopeGenerator* env, int kind)
{
    if (kind == 0)
    {
        // Attack, decay toward the level of stage 1 held while it is not zero, exponential release.
        env->shape[0] = softEaseOut;
        env->level[0] = 1.0f;
        setNext (env, 0, 1);
        env->shape[1] = exponential;
        setNext (env, 1, 2);
        env->shape[2] = exponential;
        env->level[2] = 0.0f;
        // Being its own successor ends the release cleanly: after twelve time constants the stage
        // is entered again, finds its register below silentLevel and outputs exact zeros.
        setNext (env, 2, 2);
        setReleaseStage (env, 2);
    }
    else if (kind == 1)
    {
        // The same with a linear stage between the attack and the held level.
        env->shape[0] = softEaseOut;
        setNext (env, 0, 1);
        env->shape[1] = linear;
        setNext (env, 1, 2);
        env->shape[2] = exponential;
        setNext (env, 2, 3);
        setReleaseStage (env, 3);
        // With three stages, index 3 is already the resting stage, which needs no setup.
        if (env->stageCount >= roomyStages)
        {
            env->shape[3] = exponential;
            setNext (env, 3, 3);
        }
    }
}

// Loads the curve registers for one stage; an index out of range selects the resting stage. The
// time modulation and velocity are read only here, so later changes wait for the next entry.
void synth_env_enter_stage (EnvelopeGenerator* env, int stage, float startLevel, float timeMod, float velocity)
{
    const int32_t s = stage >= 0 && stage <= env->stageCount ? stage : env->stageCount;
    env->stage = s;

    const float t = clampf (timeMod * env->timeDepth[s] + env->time[s], 0.0f, 1.0f) * env->halfLogRange;
    const float root = synth_exp32 (t) * env->sqrtMinLength;
    // Never below one sample, so that a chain of stages always moves on.
    const int32_t length = std::max (roundToInt32 ((double) (root * root)), 1);
    env->remaining = length;

    // The depth sets how much a low velocity takes away: depth 0.5 and velocity 0.2 scale the
    // level by 1 - 0.8 x 0.5 = 0.6. Full velocity or zero depth leaves it unchanged.
    const float target = env->level[s] * (1.0f - (1.0f - clampf (velocity, 0.0f, 1.0f)) * env->velocityDepth);
    const float start = startLevel;
    const float d = start - target;
    const int32_t shape = env->shape[s];
    if (shape == linear)
    {
        // A linear stage keeps the level itself in x, so dx is a level change per sample.
        env->x = start;
        env->dx = (target - start) / (float) length;
        return;
    }
    if (shape < easeIn || shape > sCurve)
    {
        enterExponential (env, start, target, length);
        return;
    }

    // Here x runs from 0 to 1, and each polynomial starts at c0 = start and reaches start - d, the
    // target, at x = 1.
    env->x = 0.0f;
    env->dx = 1.0f / (float) length;
    env->c0 = start;
    switch (shape)
    {
        case easeIn:
            env->c1 = -d;
            break;
        case easeOut:
            env->c2 = d;
            // Slope zero at the end; halfway through, three quarters of the distance is covered.
            env->c1 = -2.0f * d;
            break;
        case softEaseOut:
            env->c2 = 0.6666667f * d;
            // From 0 to 1 this gives 0.667 at the midpoint and arrives with a slope of 1/3 instead
            // of flattening out.
            env->c1 = -2.5f * env->c2;
            break;
        default:
            env->c2 = 2.0f * d;
            // Flat at both ends, with the midpoint exactly halfway between start and target.
            env->c1 = -1.5f * env->c2;
            break;
    }
}

void synth_env_render (EnvelopeGenerator* env, float* out, int n, float timeMod, float velocity)
{
    // Runs before the length test, so an empty call still applies pending events.
    while (env->eventCount != env->eventAck)
    {
        switch (env->event)
        {
            case startEvent:
                synth_env_enter_stage (env, 0, env->lastLevel, timeMod, velocity);
                break;
            case releaseEvent:
                synth_env_enter_stage (env, env->releaseStage, env->lastLevel, timeMod, velocity);
                break;
            case stopEvent:
                synth_env_enter_stage (env, env->stageCount, env->lastLevel, timeMod, velocity);
                break;
            default:
                break;
        }
        env->eventAck = wrapAdd (env->eventAck, 1);
    }
    if (n <= 0)
        return;

    int done = 0;
    while (true)
    {
        const int count = std::min (env->remaining, n - done);
        env->lastLevel = writeStage (env, out + done, count);
        done += count;
        env->remaining -= count;
        if (env->remaining > 0)
            return;
        // Entered even when the block ends exactly here, so the next call finds at least one
        // sample remaining. With 30 samples left and a block of 64, the successor fills the other
        // 34.
        synth_env_enter_stage (env, env->next[env->stage], env->lastLevel, timeMod, velocity);
        if (done >= n)
            return;
    }
}
