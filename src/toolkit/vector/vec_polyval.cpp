#include "toolkit/vector/vector.h"

namespace
{
// Horner's rule from the top; degree 0 or below gives the constant.
template <typename T, typename Coef>
T horner (T x, const Coef* coef, int m)
{
    if (m <= 0)
        return (T) coef[0];

    T y = (T) coef[m];
    for (int j = m; j >= 1; --j)
        y = y * x + (T) coef[j - 1];
    return y;
}

// p(z) for complex z = (x, y) by dividing p by the real quadratic t^2 - 2x t + |z|^2, whose roots
// are z and its conjugate: p(z) is then the remainder f z + e.
template <typename T, typename Coef>
void quadraticRemainder (T x, T y, const Coef* coef, int m, T& re, T& im)
{
    if (m <= 0)
    {
        re = (T) coef[0];
        im = T (0);
        return;
    }
    if (m == 1)
    {
        re = x * (T) coef[1] + (T) coef[0];
        im = y * (T) coef[1];
        return;
    }

    const T r = x + x;
    const T s = -(x * x + y * y);
    T f = (T) coef[m], e = (T) coef[m - 1];
    for (int j = m - 2; j >= 0; --j)
    {
        const T nextF = r * f + e;
        e = s * f + (T) coef[j];
        f = nextF;
    }
    re = x * f + e;
    im = y * f;
}
} // namespace

void vec_polyval_f (float* x, int n, const float* coef, int m)
{
    for (int i = 0; i < n; ++i)
        x[i] = horner<float> (x[i], coef, m);
}

void vec_polyval_dcoef_f (float* x, int n, const double* coef, int m)
{
    for (int i = 0; i < n; ++i)
        x[i] = (float) horner<double> ((double) x[i], coef, m);
}

void cvec_polyval_f (ComplexFloat* z, int n, const float* coef, int m)
{
    for (int i = 0; i < n; ++i)
    {
        float re, im;
        quadraticRemainder<float> (z[i].re, z[i].im, coef, m, re, im);
        z[i] = { re, im };
    }
}

void cvec_polyval_dcoef_f (ComplexFloat* z, int n, const double* coef, int m)
{
    for (int i = 0; i < n; ++i)
    {
        double re, im;
        quadraticRemainder<double> ((double) z[i].re, (double) z[i].im, coef, m, re, im);
        z[i] = { (float) re, (float) im };
    }
}
