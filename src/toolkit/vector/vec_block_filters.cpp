#include "toolkit/vector/vector.h"

#include <algorithm>
#include <vector>

namespace
{
// The median of three by sign tests of the differences; every comparison with NaN is false.
float median3 (float a, float b, float c)
{
    if ((a - b) * (c - a) >= 0.0f)
        return a;
    if ((c - a) * (b - c) < 0.0f)
        return b;
    return c;
}

float minOf (float p, float q) { return p < q ? p : q; }
float maxOf (float p, float q) { return p > q ? p : q; }

// The median of s0..s3 and v by a fixed comparison network.
float median5 (float s0, float s1, float s2, float s3, float v)
{
    const float m1 = minOf (s1, s0), big1 = maxOf (s0, s1);
    const float a = maxOf (m1, s2), b = minOf (s2, m1);
    float c = minOf (s3, b);
    const float d = maxOf (b, s3);
    c = maxOf (c, v);
    const float e = maxOf (big1, a), f = minOf (a, big1);
    const float g = minOf (maxOf (f, d), e);
    const float h = maxOf (minOf (d, f), c);
    return minOf (h, g);
}

// The sum starts with h[0] times the sample being computed and adds the other taps in ascending
// order; Accumulator is float for float taps and double for double taps.
template <typename Accumulator, typename Tap>
void fir (float* x, int n, const Tap* h, int order, float* history)
{
    if (n <= 0 || order < 0)
        return;

    // The next history, taken from the unfiltered input before it is overwritten.
    std::vector<float> next ((size_t) order);
    const int fresh = std::min (order, n);
    for (int k = 0; k < fresh; ++k)
        next[(size_t) k] = x[n - 1 - k];
    for (int k = fresh; k < order; ++k)
        next[(size_t) k] = history[k - n];

    // From the last sample backwards, so that every input is read before it is overwritten.
    for (int m = n - 1; m >= order; --m)
    {
        Accumulator y = (Accumulator) h[0] * (Accumulator) x[m];
        for (int t = 1; t <= order; ++t)
            y += (Accumulator) h[t] * (Accumulator) x[m - t];
        x[m] = (float) y;
    }
    for (int m = fresh - 1; m >= 0; --m)
    {
        Accumulator y = (Accumulator) h[0] * (Accumulator) x[m];
        for (int t = 1; t <= m; ++t)
            y += (Accumulator) h[t] * (Accumulator) x[m - t];
        for (int t = m + 1; t <= order; ++t)
            y += (Accumulator) h[t] * (Accumulator) history[t - m - 1];
        x[m] = (float) y;
    }

    std::copy (next.begin(), next.end(), history);
}
} // namespace

void vec_delay_block_f (float* out, const float* in, int n, float* buffer, int* position, int length)
{
    if (n < 0)
        return;
    if (length <= 0)
    {
        // No line: the block passes straight through.
        std::copy (in, in + n, out);
        return;
    }

    int p = *position;
    p = p < 0 ? 0 : p;
    p = p >= length ? length - 1 : p;

    if (n > length)
    {
        // The whole line comes out first, then the block's head; its tail fills the line, the
        // oldest sample staying at p.
        std::copy (buffer + p, buffer + length, out);
        std::copy (buffer, buffer + p, out + (length - p));
        std::copy (in, in + (n - length), out + length);
        std::copy (in + (n - length), in + (n - p), buffer + p);
        std::copy (in + (n - p), in + n, buffer);
        return;
    }

    const int end = p + n;
    if (end > length)
    {
        const int first = length - p;
        std::copy (buffer + p, buffer + length, out);
        std::copy (in, in + first, buffer + p);
        std::copy (buffer, buffer + (end - length), out + first);
        std::copy (in + first, in + n, buffer);
        *position = end - length;
        return;
    }

    std::copy (buffer + p, buffer + end, out);
    std::copy (in, in + n, buffer + p);
    *position = end == length ? 0 : end;
}

void vec_fir_f (float* x, int n, const float* h, int order, float* history)
{
    fir<float> (x, n, h, order, history);
}

void vec_fir_dcoef_f (float* x, int n, const double* h, int order, float* history)
{
    fir<double> (x, n, h, order, history);
}

// Output sample i is the median of inputs i - 2, i - 1 and i; from the last sample backwards so
// that each median reads unfiltered inputs.
void vec_median3_f (float* x, int n, float* history)
{
    if (n <= 0)
        return;

    const float next0 = n >= 2 ? x[n - 2] : history[1];
    const float next1 = x[n - 1];
    for (int i = n - 1; i >= 2; --i)
        x[i] = median3 (x[i - 2], x[i - 1], x[i]);
    if (n >= 2)
        x[1] = median3 (history[1], x[0], x[1]);
    x[0] = median3 (history[0], history[1], x[0]);
    history[0] = next0;
    history[1] = next1;
}

void vec_median5_f (float* x, int n, float* history)
{
    if (n <= 0)
        return;

    float s0 = history[0], s1 = history[1], s2 = history[2], s3 = history[3];
    for (int i = 0; i < n; ++i)
    {
        const float v = x[i];
        x[i] = median5 (s0, s1, s2, s3, v);
        s0 = s1;
        s1 = s2;
        s2 = s3;
        s3 = v;
    }
    history[0] = s0;
    history[1] = s1;
    history[2] = s2;
    history[3] = s3;
}
