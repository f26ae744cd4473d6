/*
 * LU factorisation of a square row-major matrix with scaled row pivoting, and the determinant and
 * linear solver built on it. The factorisation overwrites its input with both factors: multipliers
 * of a unit lower triangle below the diagonal, the upper triangle on and above it. The determinant
 * and solver therefore factor a private copy. The solver then replays the recorded row swaps on
 * the right-hand sides, and treats a returned determinant of 0 as failure.
 */
#include "toolkit/vector/vector.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{
// Below this the running determinant, and with it the matrix, counts as singular.
constexpr float singularDeterminant = FLT_MIN;

struct Matrix
{
    float* a;
    int64_t n;
    float& operator() (int64_t r, int64_t c) const { return a[r * n + c]; }
};
} // namespace

// Works one column at a time: finish the upper entries, reduce the candidates, choose and swap in
// a pivot, then divide. A return of 0 for a singular matrix leaves a partly factored and the later
// pivots unwritten.
float mat_lu_decompose_f (float* a, int n, int* pivots)
{
    if (n < 0)
        return 0.0f;
    if (n == 0)
        return 1.0f;

    const Matrix m { a, n };
    std::vector<float> scale ((size_t) n);
    for (int64_t r = 0; r < n; ++r)
        scale[(size_t) r] = vec_energy_f (a + r * n, n);

    float det = 1.0f;
    for (int j = 0; j < n; ++j)
    {
        for (int i = 0; i < j; ++i)
        {
            float u = m (i, j);
            for (int k = 0; k < i; ++k)
                u = u - m (i, k) * m (k, j);
            m (i, j) = u;
        }

        // The pivot maximises u^2/scale, ties going to the later row. Each column starts from its
        // own diagonal, so a column where no row qualifies (NaN) swaps nothing.
        int pivot = j;
        float bestScale = 0.0f, bestSquare = 0.0f;
        for (int k = j; k < n; ++k)
        {
            float u = m (k, j);
            for (int l = 0; l < j; ++l)
                u = u - m (k, l) * m (l, j);
            m (k, j) = u;
            const float square = u * u;
            // Compares the ratios by cross-multiplying, which avoids dividing by a zero scale.
            // With a best of 4/16 and a candidate of 1/2, 16 * 1 >= 4 * 2 holds and the candidate
            // wins.
            if (bestScale * square >= bestSquare * scale[(size_t) k])
            {
                pivot = k;
                bestScale = scale[(size_t) k];
                bestSquare = square;
            }
        }

        if (pivots != nullptr)
            pivots[j] = pivot;
        if (pivot != j)
        {
            // One direction is enough, because scale[j] is not read again after column j. Whole
            // rows are swapped so the multipliers already stored move with their row.
            scale[(size_t) pivot] = scale[(size_t) j];
            det = -det;
            for (int c = 0; c < n; ++c)
                std::swap (m (j, c), m (pivot, c));
        }

        // For rows (0, 2) and (4, 6) the swap makes det -1, then the pivots 4 and 2 take it to -4
        // and -8.
        det = det * m (j, j);
        if (std::fabs (det) < singularDeterminant)
            return 0.0f;

        if (j < n - 1)
        {
            const float r = 1.0f / m (j, j);
            for (int k = j + 1; k < n; ++k)
                m (k, j) *= r;
        }
    }
    return det;
}

float mat_determinant_f (const float* a, int n)
{
    // The null matrix is not read: the callee returns 0 for a negative n and 1 for n = 0 first.
    if (n <= 0)
        return mat_lu_decompose_f (nullptr, n, nullptr);
    std::vector<float> copy (a, a + (int64_t) n * n);
    return mat_lu_decompose_f (copy.data(), n, nullptr);
}

// b holds n rows of nrhs values and is overwritten with the solution; it stays unchanged when the
// matrix counts as singular.
float mat_solve_f (float* b, const float* a, int n, int nrhs)
{
    if (n < 0 || nrhs < 0)
        return 0.0f;
    if (n == 0)
        return 1.0f;

    std::vector<float> copy (a, a + (int64_t) n * n);
    std::vector<int> pivots ((size_t) n);
    const float det = mat_lu_decompose_f (copy.data(), n, pivots.data());
    if (det == 0.0f)
        return 0.0f;

    const Matrix lu { copy.data(), n };
    const Matrix x { b, nrhs };
    // Forward substitution with the swaps interleaved. The pivot row p is never above j, so rows
    // before j are already final. The lower factor's unit diagonal needs no division.
    for (int j = 0; j < n; ++j)
    {
        const int p = pivots[(size_t) j];
        for (int k = 0; k < nrhs; ++k)
        {
            float e = x (p, k);
            x (p, k) = x (j, k);
            for (int l = 0; l < j; ++l)
                e = e - lu (j, l) * x (l, k);
            x (j, k) = e;
        }
    }
    // Back substitution runs upwards because row i needs the solved rows below it.
    for (int i = n - 1; i >= 0; --i)
    {
        const float r = 1.0f / lu (i, i);
        for (int k = 0; k < nrhs; ++k)
        {
            float h = x (i, k);
            for (int l = i + 1; l < n; ++l)
                h = h - lu (i, l) * x (l, k);
            x (i, k) = h * r;
        }
    }
    return det;
}
