/*
 * Checks the row-major float matrix functions: in-place arithmetic, products, LU decomposition,
 * determinant and solving. Small cases are compared exactly with hand-worked values, larger ones
 * with references computed here from repeatable random matrices. The solver is measured against a
 * separate elimination in long double, whose rounding error is far below the float tolerances on
 * common platforms. Several outputs are prefilled with values that cannot be the answer, so a slot
 * left unwritten shows up as a failure.
 */
#include "toolkit/vector/vector.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
// The fixed seed makes each run draw the same numbers; callers use different seeds to get
// unrelated matrices. References are computed from the drawn values, so no expected number depends
// on the generator.
std::vector<float> randomMatrix (int rows, int cols, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-2.0f, 2.0f);
    std::vector<float> m ((size_t) rows * (size_t) cols);
    for (auto& v : m)
        v = distribution (generator);
    return m;
}

// Gaussian elimination with partial pivoting in long double: the determinant, and the solution of
// a x = b for the columns of b when b is given.
long double eliminate (std::vector<long double> a, int n, std::vector<long double>* b = nullptr, int nrhs = 0)
{
    // The matrix is a by-value copy, so the caller's stays intact, while *b is overwritten with
    // the solution. Starting at 1 makes the empty matrix's determinant 1. The matrix must be
    // non-singular, since each pivot is divided by.
    long double det = 1;
    for (int j = 0; j < n; ++j)
    {
        int pivot = j;
        for (int k = j + 1; k < n; ++k)
            if (std::fabs (a[(size_t) (k * n + j)]) > std::fabs (a[(size_t) (pivot * n + j)]))
                pivot = k;
        if (pivot != j)
        {
            // Exchanging two rows flips the determinant's sign; the right-hand sides must follow
            // the same exchange to stay matched to their equations.
            det = -det;
            for (int c = 0; c < n; ++c)
                std::swap (a[(size_t) (j * n + c)], a[(size_t) (pivot * n + c)]);
            if (b != nullptr)
                for (int c = 0; c < nrhs; ++c)
                    std::swap ((*b)[(size_t) (j * nrhs + c)], (*b)[(size_t) (pivot * nrhs + c)]);
        }
        det *= a[(size_t) (j * n + j)];
        for (int k = j + 1; k < n; ++k)
        {
            // The factor is taken before the loop below, whose first pass cancels the very element
            // it is computed from.
            const long double f = a[(size_t) (k * n + j)] / a[(size_t) (j * n + j)];
            for (int c = j; c < n; ++c)
                a[(size_t) (k * n + c)] -= f * a[(size_t) (j * n + c)];
            if (b != nullptr)
                for (int c = 0; c < nrhs; ++c)
                    (*b)[(size_t) (k * nrhs + c)] -= f * (*b)[(size_t) (j * nrhs + c)];
        }
    }
    // Back substitution runs from the last row up, because row i needs the unknowns of the rows
    // below it already solved.
    if (b != nullptr)
        for (int i = n - 1; i >= 0; --i)
            for (int c = 0; c < nrhs; ++c)
            {
                long double h = (*b)[(size_t) (i * nrhs + c)];
                for (int l = i + 1; l < n; ++l)
                    h -= a[(size_t) (i * n + l)] * (*b)[(size_t) (l * nrhs + c)];
                (*b)[(size_t) (i * nrhs + c)] = h / a[(size_t) (i * n + i)];
            }
    return det;
}
} // namespace

TEST (Matrix, Arithmetic)
{
    std::vector<float> m { 1, 2, 3, 4, 5, 6 };
    mat_transpose_f (m.data(), 2, 3);
    EXPECT_EQ (m, (std::vector<float> { 1, 4, 2, 5, 3, 6 }));
    mat_transpose_f (m.data(), 3, 2);
    EXPECT_EQ (m, (std::vector<float> { 1, 2, 3, 4, 5, 6 }));
    // A single row and a single column have the same storage, so nothing moves.
    mat_transpose_f (m.data(), 1, 6);
    EXPECT_EQ (m, (std::vector<float> { 1, 2, 3, 4, 5, 6 }));
    std::vector<float> square { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    mat_transpose_f (square.data(), 3, 3);
    EXPECT_EQ (square, (std::vector<float> { 1, 4, 7, 2, 5, 8, 3, 6, 9 }));

    std::vector<float> identity (16, 7.0f);
    mat_identity_f (identity.data(), 4);
    EXPECT_EQ (mat_trace_f (identity.data(), 4), 4.0f);
    EXPECT_EQ (identity[5], 1.0f);
    EXPECT_EQ (identity[6], 0.0f);
    EXPECT_EQ (mat_trace_f (identity.data(), 0), 0.0f);

    std::vector<float> a { 1, 2, 3, 4 }, b { 10, 20, 30, 40 };
    mat_add_f (a.data(), b.data(), 2, 2);
    EXPECT_EQ (a, (std::vector<float> { 11, 22, 33, 44 }));
    mat_sub_f (a.data(), b.data(), 2, 2);
    EXPECT_EQ (a, (std::vector<float> { 1, 2, 3, 4 }));
    mat_scale_f (a.data(), 0.5f, 2, 2);
    EXPECT_EQ (a, (std::vector<float> { 0.5f, 1, 1.5f, 2 }));
    // Negative sizes do nothing, even two whose product is positive.
    mat_scale_f (a.data(), 9.0f, -2, -2);
    mat_add_f (a.data(), b.data(), -1, 4);
    mat_transpose_f (a.data(), -2, -2);
    mat_identity_f (a.data(), -2);
    EXPECT_EQ (a, (std::vector<float> { 0.5f, 1, 1.5f, 2 }));

    // Products against a double reference, and the degenerate sizes.
    const int rows = 5, inner = 7, cols = 3;
    const auto left = randomMatrix (rows, inner, 1), right = randomMatrix (inner, cols, 2);
    std::vector<float> product ((size_t) rows * cols, -1.0f);
    mat_mul_f (product.data(), left.data(), right.data(), rows, inner, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
        {
            float sum = 0.0f; // the stated order: ascending inner index in float
            for (int k = 0; k < inner; ++k)
                sum += left[(size_t) (r * inner + k)] * right[(size_t) (k * cols + c)];
            // Exact equality holds mat_mul_f to this summation order: adding the same terms in
            // another order may round differently and fail here.
            EXPECT_EQ (product[(size_t) (r * cols + c)], sum) << r << ", " << c;
        }

    const auto x = randomMatrix (inner, 1, 3), z = randomMatrix (rows, 1, 4);
    std::vector<float> y ((size_t) rows), yt ((size_t) inner);
    mat_mul_vec_f (y.data(), left.data(), x.data(), rows, inner);
    // The matrix is passed in its stored 5 x 7 shape, not transposed: z has one entry per row and
    // yt one per column.
    mat_transpose_mul_vec_f (yt.data(), left.data(), z.data(), rows, inner);
    for (int r = 0; r < rows; ++r)
    {
        double sum = 0;
        for (int k = 0; k < inner; ++k)
            sum += (double) left[(size_t) (r * inner + k)] * x[(size_t) k];
        EXPECT_NEAR (y[(size_t) r], sum, 1e-5) << r;
    }
    for (int k = 0; k < inner; ++k)
    {
        double sum = 0;
        for (int r = 0; r < rows; ++r)
            sum += (double) left[(size_t) (r * inner + k)] * z[(size_t) r];
        EXPECT_NEAR (yt[(size_t) k], sum, 1e-5) << k;
    }

    // With no terms to add, each result is an empty sum, so the old 5s must be replaced by 0
    // rather than kept.
    std::vector<float> zeros (3, 5.0f);
    mat_mul_vec_f (zeros.data(), left.data(), x.data(), 3, 0);
    EXPECT_EQ (zeros, (std::vector<float> (3, 0.0f)));
    zeros.assign (3, 5.0f);
    mat_transpose_mul_vec_f (zeros.data(), left.data(), z.data(), 0, 3);
    EXPECT_EQ (zeros, (std::vector<float> (3, 0.0f)));
    std::vector<float> empty (6, 5.0f);
    mat_mul_f (empty.data(), left.data(), right.data(), 2, 0, 3);
    EXPECT_EQ (empty, (std::vector<float> (6, 0.0f)));
}

TEST (Matrix, DecompositionCasesWithPivotsAndDeterminants)
{
    // Entry j of pivots is the row exchanged with row j at step j, so { 1, 1 } means one swap and
    // then none. A row's score is its squared pivot candidate over the row's sum of squares: { 1,
    // 2 } gives 1/5, { 3, 4 } gives 9/25. The scaled case then leaves 2 - 4 * (1/3) = 0.66666663
    // in float, and times 3 with the sign flipped that is -1.99999988. In the tie both rows score
    // 1/2 and either choice gives -2, so only the pivots reveal which row won.
    const struct
    {
        const char* name;
        std::vector<float> a;
        std::vector<int> pivots;
        float det;
    } cases[] = {
        { "swap", { 0, 1, 1, 0 }, { 1, 1 }, -1.0f },
        { "diagonal", { 2, 0, 0, 3 }, { 0, 1 }, 6.0f },
        { "scaled pivot: 9/25 beats 1/5", { 1, 2, 3, 4 }, { 1, 1 }, -1.99999988f },
        { "tie goes to the later row", { 1, 1, 1, -1 }, { 1, 1 }, -2.0f },
    };
    for (const auto& c : cases)
    {
        // Decomposition overwrites its input, so it works on a copy and the determinant below
        // still gets the untouched matrix.
        auto a = c.a;
        std::vector<int> pivots (2, -1);
        EXPECT_EQ (mat_lu_decompose_f (a.data(), 2, pivots.data()), c.det) << c.name;
        EXPECT_EQ (pivots, c.pivots) << c.name;
        EXPECT_EQ (mat_determinant_f (c.a.data(), 2), c.det) << c.name;
    }

    // 1e-10 I4 is judged singular (the running determinant falls below FLT_MIN); so is any matrix
    // with a zero row.
    std::vector<float> tiny (16, 0.0f);
    // Step 5 walks the diagonal of a 4 x 4 matrix. The running product goes 1e-10, 1e-20, 1e-30,
    // 1e-40, and only the last is below FLT_MIN, about 1.18e-38.
    for (int i = 0; i < 4; ++i)
        tiny[(size_t) (i * 5)] = 1e-10f;
    EXPECT_EQ (mat_determinant_f (tiny.data(), 4), 0.0f);
    std::vector<float> b { 1, 2, 3, 4 };
    // A result of 0 reports a singular matrix, and the right-hand sides must then be left as they
    // were.
    EXPECT_EQ (mat_solve_f (b.data(), tiny.data(), 4, 1), 0.0f);
    EXPECT_EQ (b, (std::vector<float> { 1, 2, 3, 4 }));
    const std::vector<float> zeroRow { 1, 2, 3, 0, 0, 0, 4, 5, 7 };
    EXPECT_EQ (mat_determinant_f (zeroRow.data(), 3), 0.0f);

    // A NaN column qualifies no pivot row: that column swaps nothing, rather than swapping in a row
    // eliminated earlier.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> withNaN { 4, 1, 0, 1, nan, 0, 0, nan, 1 };
    std::vector<int> pivots (3, -1);
    EXPECT_TRUE (std::isnan (mat_lu_decompose_f (withNaN.data(), 3, pivots.data())));
    EXPECT_EQ (pivots, (std::vector<int> { 0, 1, 2 }));

    // Sizes 0 and below.
    EXPECT_EQ (mat_lu_decompose_f (nullptr, 0, nullptr), 1.0f);
    // Size 0 succeeds with the empty determinant 1, whereas a negative size or column count is
    // refused with 0; b stays unchanged in each case.
    EXPECT_EQ (mat_solve_f (b.data(), tiny.data(), 0, 1), 1.0f);
    EXPECT_EQ (mat_lu_decompose_f (b.data(), -1, nullptr), 0.0f);
    EXPECT_EQ (mat_solve_f (b.data(), tiny.data(), 2, -1), 0.0f);
    EXPECT_EQ (b, (std::vector<float> { 1, 2, 3, 4 }));
}

TEST (Matrix, SolveAgainstLongDoubleElimination)
{
    // Two right-hand sides are stored as columns: the rows { 2, 4 } and { 4, 8 } are divided by 2
    // and 4, giving { 1, 2 } twice.
    std::vector<float> b { 2, 4, 4, 8 };
    const std::vector<float> diagonal { 2, 0, 0, 4 };
    EXPECT_EQ (mat_solve_f (b.data(), diagonal.data(), 2, 2), 8.0f);
    EXPECT_EQ (b, (std::vector<float> { 1, 2, 1, 2 }));

    for (int n : { 1, 2, 3, 5, 8, 12 })
    {
        const int nrhs = 3;
        auto a = randomMatrix (n, n, 10u + (unsigned) n);
        for (int i = 0; i < n; ++i)
            a[(size_t) (i * n + i)] += 3.0f; // well conditioned
        const auto rhs = randomMatrix (n, nrhs, 20u + (unsigned) n);

        std::vector<long double> wideA (a.begin(), a.end()), wideB (rhs.begin(), rhs.end());
        // This call replaces wideB with the reference solution.
        const long double det = eliminate (wideA, n, &wideB, nrhs);

        const std::vector<float> original = a;
        auto x = rhs;
        const float result = mat_solve_f (x.data(), a.data(), n, nrhs);
        EXPECT_EQ (a, original) << "the matrix is read only";
        // The ratio makes the tolerance relative, as the determinant's size varies widely with n.
        EXPECT_NEAR (result / (double) det, 1.0, 1e-5) << "n = " << n;
        EXPECT_EQ (mat_determinant_f (a.data(), n), result) << "n = " << n;
        // The tolerance is absolute for entries near 0 and grows in proportion for large ones.
        for (size_t i = 0; i < x.size(); ++i)
            EXPECT_NEAR (x[i], (double) wideB[i], 1e-5 * (1 + std::fabs ((double) wideB[i]))) << "n = " << n << ", " << i;
    }
}
