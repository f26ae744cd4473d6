#include "toolkit/math/math.h"
#include "toolkit/math/math_constants.h"
#include "toolkit/spectral/spectral.h"
#include "toolkit/vector/vector.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Line spectral frequencies. On the unit circle the sum and difference polynomials of an even
// order p = 2h reduce to sum_m S[m] cos((m + 1/2) w) and sum_m D[m] sin((m + 1/2) w), m = 0 .. h;
// a DCT-II and a DST-II sample them on a grid of G points, and the roots are found as sign changes
// refined by the parabola through the squared samples. The synthesis filter runs the two chains
// of second-order sections 1 - 2 cos(w_i) z^-1 + z^-2 straight from the frequencies.

namespace
{
using tkmath::twoPi;
constexpr double flushLevel = 1.0000000036274937e-15; // the float 1e-15

bool isEvenOrder (int p)
{
    return p >= 0 && p % 2 == 0;
}

float squared (float v)
{
    return v * v;
}

// Root offsets on the grid: the vertex of the parabola through three squared samples.
float vertexOffset (float left, float centre, float right)
{
    return math_parabolic_peak_f (squared (left), squared (centre), squared (right)).offset;
}

struct RootSearch
{
    const std::vector<float>& sum;        // grid position j at element j
    const std::vector<float>& difference; // grid position j + 1 at element j
    int G;

    float frequency (float offset, int position) const
    {
        return (offset + (float) position) * 0.5f / (float) G;
    }

    // The first sum root at or after grid position pos; c receives the position it was refined at.
    bool sumRoot (int pos, float& lsf, int& c) const
    {
        for (int j = pos; j <= G - 2; ++j)
        {
            if (sum[(size_t) j] * sum[(size_t) j + 1] > 0.0f)
                continue;
            if (squared (sum[(size_t) j + 1]) >= squared (sum[(size_t) j]))
            {
                c = j;
                lsf = frequency (vertexOffset (sum[(size_t) j - 1], sum[(size_t) j], sum[(size_t) j + 1]), c);
            }
            else
            {
                c = j + 1;
                const float after = j + 2 <= G - 1 ? sum[(size_t) j + 2] : 0.0f;
                lsf = frequency (vertexOffset (sum[(size_t) j], sum[(size_t) j + 1], after), c);
            }
            return true;
        }
        return false;
    }

    // The first difference root from grid position c on; position receives where it was refined.
    bool differenceRoot (int c, float& lsf, int& position) const
    {
        const auto& D = difference;
        for (int m = c; m <= G - 2; ++m)
        {
            if (D[(size_t) m - 1] * D[(size_t) m] > 0.0f)
                continue;
            if (squared (D[(size_t) m]) >= squared (D[(size_t) m - 1]))
            {
                position = m;
                const float before = m >= 2 ? D[(size_t) m - 2] : 0.0f;
                lsf = frequency (vertexOffset (before, D[(size_t) m - 1], D[(size_t) m]), position);
            }
            else
            {
                position = m + 1;
                lsf = frequency (vertexOffset (D[(size_t) m - 1], D[(size_t) m], D[(size_t) m + 1]), position);
            }
            return true;
        }
        return false;
    }
};

int rootsFound (float* lsf, const RootSearch& search, int p)
{
    const int G = search.G;
    int found = 0, pos = 1;
    while (found < p && pos < G - 1)
    {
        int c = 0;
        if (! search.sumRoot (pos, lsf[found], c))
            break;
        ++found;
        if (found == p || c >= G - 1)
        {
            pos = c + 1;
            continue;
        }

        int position = 0;
        if (! search.differenceRoot (c, lsf[found], position))
            break;
        ++found;
        pos = position + 1;
    }
    return found;
}

// The per-sample recursion of both synthesis forms; section i of the chains multiplies its input
// by coefficient(i), which is -2 cos(w_i). afterPair(t) runs once the sections 2t and 2t + 1 are
// done with this sample.
template <typename Coefficient, typename AfterPair>
float synthesisStep (float input, double* s, int p, Coefficient coefficient, AfterPair afterPair)
{
    double uS = s[0], uD = s[0], acc = 0.0;
    for (int t = 0; t < p / 2; ++t)
    {
        double* q = s + 4 * t + 1;
        const double nS = coefficient (2 * t, uS) + q[0];
        const double nD = coefficient (2 * t + 1, uD) + q[1];
        const double nextS = q[2] + uS, nextD = q[3] + uD;
        q[0] = uS;
        q[1] = uD;
        q[2] = nS;
        q[3] = nD;
        acc = (acc + nS) + nD;
        uS = nextS;
        uD = nextD;
        afterPair (t);
    }

    double y = ((acc + (double) input) + uS) - uD;
    if (std::fabs (y) < flushLevel)
        y = 0.0;
    s[0] = -0.5 * y;
    return (float) y;
}
} // namespace

int spec_lpc_to_lsf_f (float* lsf, const double* a, int p, int gridHint)
{
    if (p <= 0)
        return 1; // nothing to find
    if (! isEvenOrder (p))
        return 0;

    const int h = p / 2;
    const int G = vec_next_pow2 (std::max (gridHint, h + 1));
    std::vector<float> sum ((size_t) G, 0.0f), difference ((size_t) G, 0.0f);
    for (int m = 0; m < h; ++m)
    {
        sum[(size_t) m] = (float) (a[h + 1 + m] + a[h - m]);
        difference[(size_t) m] = (float) (a[h + 1 + m] - a[h - m]);
    }
    sum[(size_t) h] = 1.0f;
    difference[(size_t) h] = -1.0f;

    vec_dct_f (sum.data(), G);
    vec_dst_f (difference.data(), G);

    if (G < 3)
        return 0;
    const RootSearch search { sum, difference, G };
    if (rootsFound (lsf, search, p) < p)
        return 0;
    for (int i = 1; i < p; ++i)
        if (! (lsf[i - 1] < lsf[i]))
            return 0;
    return 1;
}

void spec_lsf_synthesis_f (float* x, const float* lsf, double* state, int n, int p)
{
    if (n <= 0 || ! isEvenOrder (p))
        return;

    std::vector<double> c ((size_t) p);
    for (int i = 0; i < p; ++i)
        c[(size_t) i] = -2.0 * std::cos (twoPi * (double) lsf[i]);

    const double* cs = c.data();
    for (int t = 0; t < n; ++t)
        x[t] = synthesisStep (
            x[t], state, p, [cs] (int i, double u) { return cs[i] * u; }, [] (int) {});
}

// The section angles turn by a fixed step per sample as rotations of their cosine and sine, so the
// gliding filter needs no trigonometry inside the loop.
void spec_lsf_synthesis_interp_f (float* x, const float* lsfStart, const float* lsfEnd, double* state, int n, int p)
{
    if (n <= 0 || ! isEvenOrder (p))
        return;

    if (n == 1)
    {
        std::vector<float> mid ((size_t) p);
        for (int i = 0; i < p; ++i)
            mid[(size_t) i] = (lsfStart[i] + lsfEnd[i]) * 0.5f;
        spec_lsf_synthesis_f (x, mid.data(), state, n, p);
        return;
    }

    std::vector<double> cosTheta ((size_t) p), sinTheta ((size_t) p), cosStep ((size_t) p), sinStep ((size_t) p);
    const double perSample = 1.0 / (double) (n - 1);
    for (int i = 0; i < p; ++i)
    {
        const double theta = twoPi * (double) lsfStart[i];
        const double step = (double) (lsfEnd[i] - lsfStart[i]) * perSample * twoPi;
        cosTheta[(size_t) i] = std::cos (theta);
        sinTheta[(size_t) i] = std::sin (theta);
        cosStep[(size_t) i] = std::cos (step);
        sinStep[(size_t) i] = std::sin (step);
    }

    double* ct = cosTheta.data();
    double* st = sinTheta.data();
    const double* cd = cosStep.data();
    const double* sd = sinStep.data();
    auto rotate = [ct, st, cd, sd] (int i) {
        const double c = ct[i] * cd[i] - sd[i] * st[i];
        const double s = ct[i] * sd[i] + cd[i] * st[i];
        ct[i] = c;
        st[i] = s;
    };
    for (int t = 0; t < n; ++t)
        x[t] = synthesisStep (
            x[t], state, p, [ct] (int i, double u) { return -2.0 * ct[i] * u; },
            [rotate] (int pair) {
                rotate (2 * pair);
                rotate (2 * pair + 1);
            });
}
