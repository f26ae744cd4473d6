#include "toolkit/math/math.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

// Laguerre's method on the deflated polynomial, one root at a time from z = 0, restarted from a
// point drawn from the C library's rand when it stalls or runs away; the last linear or quadratic
// factor in closed form.

namespace
{
template <typename T>
struct Precision;

template <>
struct Precision<float>
{
    static constexpr float initialPerturbation = 1.1920929e-07f; // 2^-23
    static constexpr float perturbationGrowth = 1.4142135f;
    static constexpr int stepsBeforeRestart = 20;
    static constexpr int64_t budgetPerDegree = 20;
};

template <>
struct Precision<double>
{
    static constexpr double initialPerturbation = 5.960464477539062e-14; // 2^-24 * 1e-6
    static constexpr double perturbationGrowth = 1.4142135;
    static constexpr int stepsBeforeRestart = 40;
    static constexpr int64_t budgetPerDegree = 40;
};

template <typename T>
struct Complex
{
    T re;
    T im;
};

template <typename T>
Complex<T> operator+ (Complex<T> a, Complex<T> b) { return { a.re + b.re, a.im + b.im }; }
template <typename T>
Complex<T> operator- (Complex<T> a, Complex<T> b) { return { a.re - b.re, a.im - b.im }; }
template <typename T>
Complex<T> operator* (Complex<T> a, Complex<T> b) { return { a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re }; }
template <typename T>
Complex<T> operator* (T s, Complex<T> a) { return { s * a.re, s * a.im }; }
template <typename T>
T norm (Complex<T> a) { return a.re * a.re + a.im * a.im; }

// The restart points are drawn as integers in 0 .. 32767, as a 15-bit rand gives them; a wider
// rand contributes its top 15 bits.
constexpr int restartRange = 32767;

constexpr int randShift()
{
    int shift = 0;
    for (long long range = RAND_MAX; range > restartRange; range >>= 1)
        ++shift;
    return shift;
}

template <typename T>
T restartPoint()
{
    const int r = std::rand() >> randShift();
    return T (2) * (T) r / (T) restartRange - T (1);
}

// p, p', p''/2 at z and p at the perturbed point, by one Horner pass over c[top] .. c[low].
template <typename T>
struct Evaluation
{
    Complex<T> value, slope, halfCurvature, perturbed;
};

template <typename T>
Evaluation<T> evaluate (const T* c, int low, int top, Complex<T> z, T epsilon)
{
    const Complex<T> perturbedZ { z.re * (T (1) + epsilon), z.im };
    Evaluation<T> e { { c[top], T (0) }, { T (0), T (0) }, { T (0), T (0) }, { c[top], T (0) } };
    for (int k = top - 1; k >= low; --k)
    {
        e.halfCurvature = e.halfCurvature * z + e.slope;
        e.slope = e.slope * z + e.value;
        e.value = e.value * z + Complex<T> { c[k], T (0) };
        e.perturbed = e.perturbed * perturbedZ + Complex<T> { c[k], T (0) };
    }
    return e;
}

// The Laguerre denominator p' +- sqrt((M-1)((M-1) p'^2 - M p p'')), the sign chosen to make it larger.
template <typename T>
Complex<T> laguerreDenominator (const Evaluation<T>& e, int m)
{
    const T mm1 = (T) (m - 1);
    const Complex<T> g = mm1 * (mm1 * (e.slope * e.slope) - ((T) m * e.value) * (T (2) * e.halfCurvature));
    const T magnitude = std::sqrt (g.re * g.re + g.im * g.im);
    const T a = std::sqrt ((magnitude + g.re) / T (2));
    const T b = std::sqrt ((magnitude - g.re) / T (2));
    const Complex<T> root { a, g.im >= T (0) ? b : -b };
    const bool alongSlope = e.slope.re * root.re + e.slope.im * root.im >= T (0);
    return alongSlope ? e.slope + root : e.slope - root;
}

template <typename T>
void writeRoot (T* roots, int& written, T re, T im)
{
    roots[2 * written] = re;
    roots[2 * written + 1] = im;
    ++written;
}

template <typename T>
int findRoots (T* c, T* roots, int degree)
{
    using P = Precision<T>;
    if (degree < 0)
        return -1;

    int top = degree;
    while (top > 0 && c[top] == T (0))
        --top;

    int written = 0, low = 0;
    while (low < top && c[low] == T (0))
    {
        writeRoot (roots, written, T (0), T (0));
        ++low;
    }

    const int64_t budget = P::budgetPerDegree * degree;
    int64_t spent = 0;
    while (top - low >= 3)
    {
        const int m = top - low;
        const T ratio = std::fabs (c[low]) / std::fabs (c[top]);
        const T escape = T (4) * ((T (1) + ratio) * (T (1) + ratio));

        Complex<T> z { T (0), T (0) };
        T epsilon = P::initialPerturbation;
        int accepted = 0;
        const auto restart = [&] {
            z = { restartPoint<T>(), T (0) };
            epsilon = P::initialPerturbation;
            accepted = 0;
        };

        for (;;)
        {
            const Evaluation<T> e = evaluate (c, low, top, z, epsilon);
            if (norm (e.perturbed - e.value) >= norm (e.value))
                break; // z moves p no further than the perturbation does
            if (spent >= budget)
                return -1;
            if (accepted >= P::stepsBeforeRestart)
            {
                restart(); // spends no budget
                continue;
            }

            const Complex<T> d = laguerreDenominator (e, m);
            const T dNorm = norm (d);
            ++spent;
            if (! (dNorm > T (0)))
            {
                restart();
                continue;
            }
            const Complex<T> mp = (T) m * e.value;
            const Complex<T> step { (mp.re * d.re + mp.im * d.im) / dNorm, (mp.im * d.re - mp.re * d.im) / dNorm };
            z = z - step;
            epsilon *= P::perturbationGrowth;
            if (norm (z) <= escape)
                ++accepted;
            else
                restart();
        }

        const T u = z.re, v = z.im;
        if (epsilon * std::sqrt (epsilon) * (u * u) >= v * v)
        {
            // A real root: divide by (x - u); the quotient lands in c[low + 1 .. top].
            writeRoot (roots, written, u, T (0));
            T b = c[top];
            for (int k = top - 1; k >= 0; --k)
            {
                b = b * u + c[k];
                c[k] = b;
            }
            low += 1;
        }
        else
        {
            // A conjugate pair: divide by x^2 - 2u x + (u^2 + v^2); the quotient lands in
            // c[low + 2 .. top].
            writeRoot (roots, written, u, v);
            writeRoot (roots, written, u, -v);
            const T twoU = T (2) * u, pairNorm = u * u + v * v;
            for (int k = top - 1; k >= low + 2; --k)
            {
                const T above2 = k + 2 <= top ? c[k + 2] : T (0);
                c[k] = c[k] + twoU * c[k + 1] - pairNorm * above2;
            }
            low += 2;
        }
    }

    const int m = top - low;
    const T a = c[top];
    if (m == 2)
    {
        const T b = c[top - 1], cc = c[low];
        const T delta = b * b - T (4) * a * cc;
        const T scale = T (-0.5) / a;
        if (delta >= T (0))
        {
            const T root = std::sqrt (delta);
            writeRoot (roots, written, (b - root) * scale, T (0));
            writeRoot (roots, written, (b + root) * scale, T (0));
        }
        else
        {
            const T imaginary = scale * std::sqrt (-delta);
            writeRoot (roots, written, b * scale, imaginary);
            writeRoot (roots, written, b * scale, -imaginary);
        }
    }
    else if (m == 1)
    {
        writeRoot (roots, written, -c[low] / a, T (0));
    }
    return top;
}
} // namespace

int math_poly_roots_overwrite_f (float* coef, float* roots, int degree)
{
    return findRoots (coef, roots, degree);
}

int math_poly_roots_overwrite_d (double* coef, double* roots, int degree)
{
    return findRoots (coef, roots, degree);
}

int math_poly_roots_f (const float* coef, float* roots, int degree)
{
    if (degree < 0)
        return -1;
    std::vector<float> scratch (coef, coef + degree + 1);
    return findRoots (scratch.data(), roots, degree);
}

int math_poly_roots_d (const double* coef, float* roots, int degree)
{
    if (degree < 0)
        return -1;

    // The scratch roots start at 0, so slots that no root reaches (after a failure, or when zero
    // top coefficients lower the degree) deliver 0 rather than whatever the memory held; the
    // worker's result tells how many are roots.
    std::vector<double> scratch (coef, coef + degree + 1);
    std::vector<double> found ((size_t) 2 * (size_t) degree, 0.0);
    const int result = findRoots (scratch.data(), found.data(), degree);
    for (size_t i = 0; i < found.size(); ++i)
        roots[i] = (float) found[i];
    return result;
}
