/*
 * Basic operations on dense float matrices stored row by row, with element (r, c) at index r *
 * cols + c. Most work in place on the caller's array; the general product and the non-square
 * transpose also allocate a temporary vector. The product is built from the matrix-vector routine
 * and finished by the transpose, so a change to the layout in either affects it. Indices are
 * 64-bit because a product of two int sizes can exceed the int range, as n * n does from n =
 * 46341.
 */
#include "toolkit/vector/vector.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{
// The element count of a rows x cols matrix, or 0 when either size is 0 or negative.
int64_t elementCount (int rows, int cols)
{
    return rows > 0 && cols > 0 ? (int64_t) rows * cols : 0;
}
} // namespace

void mat_identity_f (float* m, int n)
{
    if (n <= 0)
        return;
    const int64_t count = (int64_t) n * n;
    for (int64_t i = 0; i < count; ++i)
        m[i] = 0.0f;
    for (int64_t i = 0; i < n; ++i)
        m[i * n + i] = 1.0f;
}

float mat_trace_f (const float* m, int n)
{
    float sum = 0.0f;
    for (int64_t i = 0; i < n; ++i)
        sum += m[i * n + i];
    return sum;
}

void mat_scale_f (float* m, float s, int rows, int cols)
{
    const int64_t count = elementCount (rows, cols);
    for (int64_t i = 0; i < count; ++i)
        m[i] *= s;
}

void mat_add_f (float* a, const float* b, int rows, int cols)
{
    const int64_t count = elementCount (rows, cols);
    for (int64_t i = 0; i < count; ++i)
        a[i] = b[i] + a[i];
}

void mat_sub_f (float* a, const float* b, int rows, int cols)
{
    const int64_t count = elementCount (rows, cols);
    for (int64_t i = 0; i < count; ++i)
        a[i] = a[i] - b[i];
}

void mat_transpose_f (float* m, int rows, int cols)
{
    if (rows <= 0 || cols <= 0)
        return;

    if (rows == cols)
    {
        // Starting c at r + 1 visits each off-diagonal pair once; a full sweep would swap every
        // pair back.
        for (int64_t r = 0; r < rows; ++r)
            for (int64_t c = r + 1; c < cols; ++c)
                std::swap (m[r * cols + c], m[c * cols + r]);
        return;
    }

    // A non-square transpose moves elements to new offsets, so it needs a copy: in a 2 x 3 matrix,
    // element (0, 1) goes from index 1 to index 2.
    std::vector<float> scratch ((size_t) elementCount (rows, cols));
    for (int64_t r = 0; r < rows; ++r)
        for (int64_t c = 0; c < cols; ++c)
            scratch[(size_t) (c * rows + r)] = m[r * cols + c];
    std::copy (scratch.begin(), scratch.end(), m);
}

// y must not overlap m or x, since each y[r] is stored before later rows read them.
void mat_mul_vec_f (float* y, const float* m, const float* x, int rows, int cols)
{
    for (int64_t r = 0; r < rows; ++r)
    {
        float sum = 0.0f;
        for (int64_t c = 0; c < cols; ++c)
            sum += m[r * cols + c] * x[c];
        y[r] = sum;
    }
}

void mat_transpose_mul_vec_f (float* y, const float* m, const float* x, int rows, int cols)
{
    for (int64_t c = 0; c < cols; ++c)
    {
        float sum = 0.0f;
        for (int64_t r = 0; r < rows; ++r)
            sum += m[r * cols + c] * x[r];
        y[c] = sum;
    }
}

// Column by column: column j of b times a lands in row j of c, which so holds the transpose of
// the product until the final transposition.
void mat_mul_f (float* c, const float* a, const float* b, int rows, int inner, int cols)
{
    if (rows <= 0 || cols <= 0)
        return;

    // Gathers a column of b into contiguous storage, as mat_mul_vec_f expects. With inner at zero
    // or below it is empty and the product is all zeros.
    std::vector<float> column ((size_t) (inner > 0 ? inner : 0));
    for (int64_t j = 0; j < cols; ++j)
    {
        for (int64_t k = 0; k < inner; ++k)
            column[(size_t) k] = b[k * cols + j];
        mat_mul_vec_f (c + j * rows, a, column.data(), rows, inner);
    }
    // At this point c is laid out as cols rows of length rows, hence the swapped size arguments.
    mat_transpose_f (c, cols, rows);
}
