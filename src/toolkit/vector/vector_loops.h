#pragma once

// Loop helpers of the vector library. An operation over two arrays must give the result of an
// ascending pass one element at a time when the arrays overlap; when they do not (or are the very
// same array) any order gives that result, and the loops below let the compiler use vector lanes.
// Internal to the vector library.

#include "toolkit/vector/vector.h"

#include <cstddef>
#include <cstdint>

namespace tkvec
{
inline bool disjoint (const void* a, size_t aBytes, const void* b, size_t bBytes)
{
    const auto x = reinterpret_cast<uintptr_t> (a), y = reinterpret_cast<uintptr_t> (b);
    return x + aBytes <= y || y + bBytes <= x;
}

template <typename Op>
void mapInPlace (float* __restrict x, int n, Op op)
{
    for (int i = 0; i < n; ++i)
        x[i] = op (x[i]);
}

template <typename Op>
void combineDisjoint (float* __restrict dst, const float* __restrict src, int n, Op op)
{
    for (int i = 0; i < n; ++i)
        dst[i] = op (dst[i], src[i]);
}

// dst[i] = op(dst[i], src[i]) with the ascending one-at-a-time result for any overlap.
template <typename Op>
void combine (float* dst, const float* src, int n, Op op)
{
    if (n <= 0)
        return;

    const auto bytes = (size_t) n * sizeof (float);
    if (dst == src)
        mapInPlace (dst, n, [op] (float v) { return op (v, v); });
    else if (disjoint (dst, bytes, src, bytes))
        combineDisjoint (dst, src, n, op);
    else
        for (int i = 0; i < n; ++i)
            dst[i] = op (dst[i], src[i]);
}

template <typename Op>
void combineComplexDisjoint (ComplexFloat* __restrict a, const ComplexFloat* __restrict b, int n, Op op)
{
    for (int i = 0; i < n; ++i)
        a[i] = op (a[i], b[i]);
}

// a[i] = op(a[i], b[i]) over complex arrays, element by element from the first when they overlap.
template <typename Op>
void combineComplex (ComplexFloat* a, const ComplexFloat* b, int n, Op op)
{
    if (n <= 0)
        return;

    const auto bytes = (size_t) n * sizeof (ComplexFloat);
    if (a != b && disjoint (a, bytes, b, bytes))
        combineComplexDisjoint (a, b, n, op);
    else
        for (int i = 0; i < n; ++i)
            a[i] = op (a[i], b[i]);
}

inline ComplexFloat multiply (ComplexFloat a, ComplexFloat b)
{
    return { a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re };
}

// The blocked accumulation of the reductions: a float partial over the first n mod B terms, then
// a fresh float partial per block of B terms, every partial added into a double accumulator.
template <int blockSize, typename Term>
double blockedSum (int n, Term term)
{
    if (n <= 0)
        return 0.0;

    const int head = n % blockSize;
    float partial = 0.0f;
    for (int i = 0; i < head; ++i)
        partial += term (i);

    double accumulator = partial;
    for (int start = head; start < n; start += blockSize)
    {
        float block = 0.0f;
        for (int j = 0; j < blockSize; ++j)
            block += term (start + j);
        accumulator += block;
    }
    return accumulator;
}
} // namespace tkvec
