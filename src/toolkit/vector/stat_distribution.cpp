#include "toolkit/math/math.h"
#include "toolkit/math/math_constants.h"
#include "toolkit/vector/vector.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float inverseSqrtTwo = tkmath::sqrtHalfFloat;

// Ascending with any NaN after every number: the same order as operator< wherever that one is a
// strict weak order, and one still where a NaN would break it.
bool ascending (float a, float b)
{
    return a < b || (! std::isnan (a) && std::isnan (b));
}

// The distribution concentrated at the mean, for a standard deviation of 0, below or NaN.
float degenerateCdf (float x, float mean)
{
    return x > mean ? 1.0f : (x < mean ? 0.0f : 0.5f);
}
} // namespace

int stat_histogram_f (const float* x, int* bins, int n, int nbins, float lo, float hi)
{
    if (n <= 0)
        return 0;
    if (nbins < 1)
        return n; // no bin to count into

    const float count = (float) nbins;
    const float factor = count / (hi - lo);
    int outside = 0;
    for (int i = 0; i < n; ++i)
    {
        const float pos = (x[i] - lo) * factor;
        if (pos >= 0.0f && pos < count)
            ++bins[std::min ((int) pos, nbins - 1)]; // a float count of a huge nbins may round up
        else if (pos == count)
            ++bins[nbins - 1]; // the upper edge belongs to the last bin
        else
            ++outside;
    }
    return outside;
}

void stat_normal_plot_f (float* q, float* obs, int n, bool normal)
{
    if (n <= 0)
        return;

    std::sort (obs, obs + n, ascending);
    if (! normal)
    {
        std::sort (q, q + n, ascending);
        return;
    }

    // Plotting positions (k - 3/8)/(n + 1/4), accumulated.
    const double step = 1.0 / (n + 0.25);
    double t = 0.625 * step;
    for (int i = 0; i < n; ++i)
    {
        q[i] = math_normal_quantile_f ((float) t);
        t += step;
    }
}

float stat_normal_cdf_f (float x, float mean, float sd)
{
    if (! (sd > 0.0f))
        return degenerateCdf (x, mean);
    return 0.5f * math_erfc_f (((mean - x) * inverseSqrtTwo) / sd);
}

float stat_normal_sf_f (float x, float mean, float sd)
{
    if (! (sd > 0.0f))
        return 1.0f - degenerateCdf (x, mean);
    return 0.5f * math_erfc_f (((x - mean) * inverseSqrtTwo) / sd);
}

StatInterval stat_normal_interval_f (float mean, float scale, float level)
{
    const float z = math_normal_quantile_f ((level + 1.0f) * 0.5f);
    return { mean - z * scale, z * scale + mean };
}
