#include "toolkit/vector/vector.h"

#include <utility>

namespace
{
// One pass over positions 1 .. n-2; a hit skips its right neighbour, which cannot pass the same
// test. The tests mix strict and non-strict comparisons, so a plateau reports one position.
template <typename Hit>
int scanExtrema (const float* x, int* out, int n, Hit hit)
{
    int count = 0;
    for (int j = 1; j < n - 1;)
    {
        if (hit (x[j - 1], x[j], x[j + 1]))
        {
            out[count++] = j;
            j += 2;
        }
        else
        {
            ++j;
        }
    }
    return count;
}

void swapEntries (float* values, int* companion, int i, int j)
{
    std::swap (values[i], values[j]);
    std::swap (companion[i], companion[j]);
}

// Hoare partition around values[lo], descending; returns the split point j (lo <= j < hi).
int partition (float* values, int* companion, int hi, int lo)
{
    const float pivot = values[lo];
    int i = lo - 1, j = hi + 1;
    for (;;)
    {
        do
            --j;
        while (values[j] < pivot);

        do
            ++i;
        while (values[i] > pivot);

        if (i >= j)
            return j;

        swapEntries (values, companion, i, j);
    }
}
} // namespace

int vec_local_peaks_f (const float* x, int* out, int n)
{
    return scanExtrema (x, out, n, [] (float left, float centre, float right) { return centre >= left && centre > right; });
}

int vec_local_valleys_f (const float* x, int* out, int n)
{
    return scanExtrema (x, out, n, [] (float left, float centre, float right) { return left > centre && right >= centre; });
}

int vec_split_by_sign_f (const float* values, const float* selector, float* positiveValues, float* complementaryValues,
                         int* positiveIndices, int* complementaryIndices, int n)
{
    // The outputs present choose the mode: a complementary values output switches the
    // complementary group on, and without positive values only indices are written.
    const bool complementaryGroup = complementaryValues != nullptr;
    const bool valuesMode = positiveValues != nullptr;
    const bool withIndices = ! valuesMode || positiveIndices != nullptr;

    float* const posValues = valuesMode ? positiveValues : nullptr;
    int* const posIndices = withIndices ? positiveIndices : nullptr;
    float* const compValues = complementaryGroup && valuesMode ? complementaryValues : nullptr;
    int* const compIndices = complementaryGroup && withIndices ? complementaryIndices : nullptr;

    int positives = 0, others = 0;
    for (int k = 0; k < n; ++k)
    {
        if (selector[k] > 0.0f)
        {
            if (posValues != nullptr)
                posValues[positives] = values[k];
            if (posIndices != nullptr)
                posIndices[positives] = k;
            ++positives;
        }
        else
        {
            if (compValues != nullptr)
                compValues[others] = values[k];
            if (compIndices != nullptr)
                compIndices[others] = k;
            ++others;
        }
    }
    return positives;
}

int vec_halving_search_f (const float* ascending, float x, int n)
{
    int pos = 0;
    for (int len = n; len > 1;)
    {
        const int half = len / 2;
        const int mid = pos + half;
        if (x >= ascending[mid])
            pos = mid;
        len -= half;
    }
    return pos;
}

void vec_sort_desc_indexed_f (float* values, int* indices, int n)
{
    for (int k = 0; k < n; ++k)
        indices[k] = k;
    vec_quicksort_desc_f (values, indices, n - 1, 0);
}

// Each partition's smaller part is sorted by recursion and the larger one by the loop, so the
// depth stays below log2 of the length whatever the input; the parts are disjoint, so the order
// in which they are sorted does not change the result.
void vec_quicksort_desc_f (float* values, int* companion, int hi, int lo)
{
    while (hi - lo >= 2)
    {
        const int split = partition (values, companion, hi, lo);
        if (split - lo < hi - split)
        {
            vec_quicksort_desc_f (values, companion, split, lo);
            lo = split + 1;
        }
        else
        {
            vec_quicksort_desc_f (values, companion, hi, split + 1);
            hi = split;
        }
    }

    if (hi - lo == 1 && values[hi] > values[lo])
        swapEntries (values, companion, hi, lo);
}
