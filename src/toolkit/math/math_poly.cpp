#include "toolkit/math/math.h"
#include "toolkit/math/math_constants.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
using tkmath::pi;

template <typename T>
void addOrSubtract (T* dst, int a, const T* src, int b, T sign)
{
    const int common = a < b ? a : b;
    for (int i = 0; i <= common; ++i)
        dst[i] = dst[i] + sign * src[i];
    for (int i = a + 1; i <= b; ++i)
        dst[i] = sign * src[i];
}

template <typename T>
void scale (T* c, T factor, int degree)
{
    for (int i = 0; i <= degree; ++i)
        c[i] *= factor;
}

template <typename T>
void scaleArgument (T* c, T k, int degree)
{
    T power = k;
    for (int i = 1; i <= degree; ++i)
    {
        c[i] *= power;
        power *= k;
    }
}

// From the top down, each product sum reads only coefficients of dst below the one it replaces,
// which are still the originals. A source that shares the destination's memory (squaring in
// place) is read from a copy.
template <typename T>
void multiply (T* dst, int a, const T* src, int b)
{
    if (a < 0 || b < 0)
        return;

    std::vector<T> sourceCopy;
    const auto source = reinterpret_cast<uintptr_t> (src), destination = reinterpret_cast<uintptr_t> (dst);
    if (source + ((size_t) b + 1) * sizeof (T) > destination && destination + ((size_t) a + b + 1) * sizeof (T) > source)
    {
        sourceCopy.assign (src, src + b + 1);
        src = sourceCopy.data();
    }

    for (int j = a + 1; j <= a + b; ++j)
        dst[j] = T (0);
    for (int j = a + b; j >= 0; --j)
    {
        const int first = j - a > 0 ? j - a : 0;
        const int last = b < j ? b : j;
        T sum = T (0);
        for (int k = first; k <= last; ++k)
            sum += dst[j - k] * src[k];
        dst[j] = sum;
    }
}

template <typename T>
void compose (T* p, int a, const T* q, int b)
{
    if (a < 0 || b < 0)
        return;

    const int64_t resultDegree = (int64_t) a * b;
    std::vector<T> result ((size_t) resultDegree + 1, T (0));
    result[0] = p[a];
    int degree = 0;
    for (int i = a - 1; i >= 0; --i)
    {
        multiply (result.data(), degree, q, b);
        degree += b;
        result[0] += p[i];
    }
    for (int64_t i = 0; i <= resultDegree; ++i)
        p[i] = result[(size_t) i];
}

template <typename T>
void reverse (T* c, int degree)
{
    if (degree < 1 || degree == std::numeric_limits<int>::max())
        return;
    for (int i = 0, j = degree; i < j; ++i, --j)
    {
        const T t = c[i];
        c[i] = c[j];
        c[j] = t;
    }
}

template <typename T>
void derivative (T* c, int n)
{
    if (n < 0)
        return;
    for (int i = 0; i < n; ++i)
        c[i] = (T) (i + 1) * c[i + 1];
    c[n] = T (0);
}

template <typename T>
void integral (T* c, int n)
{
    if (n < 0)
        return;
    for (int i = n; i >= 1; --i)
        c[i] = c[i - 1] / (T) i;
    c[0] = T (0);
}

// The power coefficients of T_n into out (n + 1 values): T0 = 1, T1 = x, T(k+1) = 2x T(k) - T(k-1),
// the previous polynomial kept in scratch.
void chebyshevPolynomial (double* out, int n, std::vector<double>& previous)
{
    if (n < 0)
        return;
    if (n == 0)
    {
        out[0] = 1.0;
        return;
    }

    previous.assign ((size_t) n + 1, 0.0);
    previous[0] = 1.0;
    for (int k = 0; k <= n; ++k)
        out[k] = k == 1 ? 1.0 : 0.0;
    for (int step = 1; step < n; ++step)
        for (int k = n; k >= 0; --k)
        {
            const double next = (k > 0 ? 2.0 * out[k - 1] : 0.0) - previous[(size_t) k];
            previous[(size_t) k] = out[k];
            out[k] = next;
        }
}

// The Clenshaw sum of the series c0..cm at x = 2t: b_j = x b_(j+1) - b_(j+2) + c_j.
double clenshawAtTwiceT (const double* c, int m, double x)
{
    if (m < 0)
        return 0.0;
    double b1 = 0.0, b2 = 0.0;
    for (int j = m; j >= 1; --j)
    {
        const double b = x * b1 - b2 + c[j];
        b2 = b1;
        b1 = b;
    }
    return x / 2.0 * b1 - b2 + c[0];
}
} // namespace

void math_poly_add_f (float* dst, int a, const float* src, int b) { addOrSubtract (dst, a, src, b, 1.0f); }
void math_poly_add_d (double* dst, int a, const double* src, int b) { addOrSubtract (dst, a, src, b, 1.0); }
void math_poly_sub_f (float* dst, int a, const float* src, int b) { addOrSubtract (dst, a, src, b, -1.0f); }
void math_poly_sub_d (double* dst, int a, const double* src, int b) { addOrSubtract (dst, a, src, b, -1.0); }
void math_poly_scale_f (float* c, float factor, int degree) { scale (c, factor, degree); }
void math_poly_scale_d (double* c, double factor, int degree) { scale (c, factor, degree); }
void math_poly_scale_arg_f (float* c, float k, int degree) { scaleArgument (c, k, degree); }
void math_poly_scale_arg_d (double* c, double k, int degree) { scaleArgument (c, k, degree); }
void math_poly_mul_f (float* dst, int a, const float* src, int b) { multiply (dst, a, src, b); }
void math_poly_mul_d (double* dst, int a, const double* src, int b) { multiply (dst, a, src, b); }
void math_poly_compose_f (float* p, int a, const float* q, int b) { compose (p, a, q, b); }
void math_poly_compose_d (double* p, int a, const double* q, int b) { compose (p, a, q, b); }
void math_poly_reverse_f (float* c, int degree) { reverse (c, degree); }
void math_poly_reverse_d (double* c, int degree) { reverse (c, degree); }
void math_poly_derivative_f (float* c, int n) { derivative (c, n); }
void math_poly_derivative_d (double* c, int n) { derivative (c, n); }
void math_poly_integral_f (float* c, int n) { integral (c, n); }
void math_poly_integral_d (double* c, int n) { integral (c, n); }

void math_poly_from_roots_d (double* re, double* im, const float* roots, int n)
{
    re[0] = 1.0;
    im[0] = 0.0;
    for (int k = 0; k < n; ++k)
    {
        // Multiply by (x - r): the top moves up, then each coefficient becomes its predecessor
        // plus itself times -r, from the top down.
        const double u = -(double) roots[2 * k], v = -(double) roots[2 * k + 1];
        re[k + 1] = re[k];
        im[k + 1] = im[k];
        for (int j = k; j >= 1; --j)
        {
            const double productRe = re[j] * u - im[j] * v, productIm = re[j] * v + im[j] * u;
            re[j] = re[j - 1] + productRe;
            im[j] = im[j - 1] + productIm;
        }
        const double productRe = re[0] * u - im[0] * v, productIm = re[0] * v + im[0] * u;
        re[0] = productRe;
        im[0] = productIm;
    }
}

void math_cheb_to_poly_d (double* c, int n)
{
    if (n < 0)
        return;

    std::vector<double> sum ((size_t) n + 1, 0.0), term ((size_t) n + 1), previous;
    for (int i = 0; i <= n; ++i)
    {
        chebyshevPolynomial (term.data(), i, previous);
        for (int k = 0; k <= i; ++k)
            sum[(size_t) k] += c[i] * term[(size_t) k];
    }
    for (int k = 0; k <= n; ++k)
        c[k] = sum[(size_t) k];
}

void math_cheb_poly_d (double* out, int n)
{
    std::vector<double> previous;
    chebyshevPolynomial (out, n, previous);
}

// x^i = 2^(1-i) sum_k C(i, k) T(i-2k) with the T0 term halved: coefficient 0 is doubled first and
// halved at the end so that every term can be added at full weight.
void math_poly_to_cheb_d (double* c, int n)
{
    if (n < 0)
        return;

    c[0] *= 2.0;
    double factor = 1.0;
    for (int i = 1; i <= n; ++i)
    {
        const double v = c[i] * factor;
        factor *= 0.5;
        c[i] = 0.0;
        double binomial = 1.0;
        for (int k = 0; i - 2 * k >= 0; ++k)
        {
            c[i - 2 * k] += v * binomial;
            binomial = binomial * (i - k) / (k + 1);
        }
    }
    c[0] *= 0.5;
}

float math_cheb_fit_d (double* coef, int m, const float* y, int n)
{
    if (n < 2)
    {
        // Neither a sample spacing nor a pair of neighbours to interpolate between.
        for (int j = 0; j <= m; ++j)
            coef[j] = std::numeric_limits<double>::quiet_NaN();
        return std::numeric_limits<float>::quiet_NaN();
    }

    // The samples interpolated linearly at the n Chebyshev nodes.
    std::vector<double> node ((size_t) n);
    for (int k = 0; k < n; ++k)
    {
        const double h = (std::cos ((k + 0.5) * pi / n) * 0.5 + 0.5) * (n - 1);
        const double g = std::floor (h);
        const int i = (int) g;
        const double f = h - g;
        // At the last sample the weight of the one after it is 0: that one is not read.
        node[(size_t) k] = i + 1 < n ? y[i] * (1.0 - f) + y[i + 1] * f : (double) y[n - 1];
    }

    for (int j = 0; j <= m; ++j)
    {
        double sum = 0.0;
        for (int k = 0; k < n; ++k)
            sum += node[(size_t) k] * std::cos (j * (k + 0.5) * pi / n);
        coef[j] = 2.0 / n * sum;
    }
    if (m >= 0)
        coef[0] *= 0.5;

    double worstError = 0.0, largest = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double x = 4.0 * i / (n - 1) - 2.0;
        const double error = std::fabs (clenshawAtTwiceT (coef, m, x) - y[i]);
        const double magnitude = std::fabs ((double) y[i]);
        // Written so that a NaN takes over rather than being skipped.
        worstError = error <= worstError ? worstError : error;
        largest = magnitude <= largest ? largest : magnitude;
    }
    return (float) (worstError / largest);
}
