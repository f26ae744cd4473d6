#include "toolkit/spectral/spectral.h"
#include "toolkit/vector/vector.h"

#include <cfloat>
#include <cmath>
#include <vector>

// Linear prediction: the Levinson-Durbin recursion and the analysis and synthesis filters. All
// filter arithmetic except the analysis filter's is in double; outputs below 1e-15 are flushed to
// 0 before they are stored, so decaying filters settle on exact zeros.

namespace
{
constexpr double flushLevel = 1.0000000036274937e-15; // the float 1e-15

void resetPredictor (double* a, double* k, int p)
{
    for (int i = 0; i < p; ++i)
    {
        a[i + 1] = 0.0;
        k[i] = 0.0;
    }
}

double flushed (double y)
{
    return std::fabs (y) < flushLevel ? 0.0 : y;
}

// One sample through the lattice with reflection coefficients c; advance (if given) is called for
// each coefficient right after its last use in this sample.
template <typename Advance>
float latticeStep (float input, double* s, double* c, int p, Advance advance)
{
    double f = (double) input - c[p - 1] * s[p - 1];
    advance (p - 1);
    for (int j = p - 2; j >= 0; --j)
    {
        f = f - c[j] * s[j];
        s[j + 1] = c[j] * f + s[j];
        advance (j);
    }
    f = flushed (f);
    s[0] = f;
    return (float) f;
}
} // namespace

SpecLevinsonResult spec_lpc_levinson_f (double* a, double* k, const float* r, int p)
{
    if (p < 0)
        return { 0.0f, 1.0f };

    a[0] = 1.0;
    if (! ((double) r[0] >= (double) FLT_MIN))
    {
        resetPredictor (a, k, p);
        return { 0.0f, 1.0f };
    }

    double e = r[0], largest = 0.0;
    for (int i = 1; i <= p; ++i)
    {
        double acc = r[i];
        for (int j = 1; j < i; ++j)
            acc += a[j] * (double) r[i - j];

        const double kappa = -acc / (e + DBL_MIN);
        k[i - 1] = kappa;
        a[i] = kappa;
        if (kappa * kappa >= 1.0)
        {
            resetPredictor (a, k, p);
            return { 1.0f, 1.0f };
        }

        // Pairwise in place: a[j] and a[i - j] both read their values from before this stage.
        for (int j = 1, m = i - 1; j <= m; ++j, --m)
        {
            if (j == m)
            {
                a[j] = (1.0 + kappa) * a[j];
                break;
            }
            const double aj = a[j], am = a[m];
            a[j] = aj + kappa * am;
            a[m] = am + kappa * aj;
        }

        largest = std::fmax (largest, kappa * kappa);
        e = e - kappa * kappa * e;
    }
    return { (float) std::sqrt (largest), (float) e / r[0] };
}

void spec_lpc_analysis_filter_f (float* x, float* state, const double* a, int n, int p)
{
    if (n <= 0 || p < 0)
        return;

    std::vector<float> taps ((size_t) p + 1);
    vec_double_to_float (taps.data(), a, p + 1);
    vec_fir_f (x, n, taps.data(), p, state);
}

void spec_lpc_synthesis_filter_f (float* x, double* state, const double* a, int n, int p)
{
    if (n <= 0 || p < 0)
        return;

    if (p == 0)
    {
        for (int t = 0; t < n; ++t)
            x[t] = (float) flushed (x[t]);
        return;
    }
    vec_allpole_dcoef_f (x, n, a, p, state);
}

void spec_lattice_synthesis_f (float* x, double* state, const double* k, int n, int p)
{
    if (n <= 0 || p < 1)
        return;

    std::vector<double> c (k, k + p);
    for (int t = 0; t < n; ++t)
        x[t] = latticeStep (x[t], state, c.data(), p, [] (int) {});
}

void spec_lattice_synthesis_interp_f (float* x, double* state, const double* kStart, const double* kEnd, int n, int p)
{
    if (n <= 0 || p < 1)
        return;

    std::vector<double> c ((size_t) p), d ((size_t) p, 0.0);
    if (n == 1)
    {
        for (int j = 0; j < p; ++j)
            c[(size_t) j] = (kStart[j] + kEnd[j]) * 0.5;
        x[0] = latticeStep (x[0], state, c.data(), p, [] (int) {});
        return;
    }

    const double perSample = 1.0 / (double) (n - 1);
    for (int j = 0; j < p; ++j)
    {
        c[(size_t) j] = kStart[j];
        d[(size_t) j] = (kEnd[j] - kStart[j]) * perSample;
    }
    double* cs = c.data();
    const double* ds = d.data();
    for (int t = 0; t < n; ++t)
        x[t] = latticeStep (x[t], state, cs, p, [cs, ds] (int j) { cs[j] += ds[j]; });
}
