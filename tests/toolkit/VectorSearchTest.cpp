#include "toolkit/vector/vector.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace
{
constexpr float qnan = std::numeric_limits<float>::quiet_NaN();

std::vector<int> peaks (const std::vector<float>& x)
{
    std::vector<int> out ((x.size() + 1) / 2 + 1, -1);
    out.resize ((size_t) vec_local_peaks_f (x.data(), out.data(), (int) x.size()));
    return out;
}

std::vector<int> valleys (const std::vector<float>& x)
{
    std::vector<int> out ((x.size() + 1) / 2 + 1, -1);
    out.resize ((size_t) vec_local_valleys_f (x.data(), out.data(), (int) x.size()));
    return out;
}

// The partition sequence as written out plainly: recursion on the left part, the loop on the right.
// Its tie order is the one the sort must keep.
void referenceSort (float* values, int* companion, int hi, int lo)
{
    while (hi - lo >= 2)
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
                break;
            std::swap (values[i], values[j]);
            std::swap (companion[i], companion[j]);
        }
        referenceSort (values, companion, j, lo);
        lo = j + 1;
    }
    if (hi - lo == 1 && values[hi] > values[lo])
    {
        std::swap (values[hi], values[lo]);
        std::swap (companion[hi], companion[lo]);
    }
}
} // namespace

TEST (VectorSearch, PeaksAndValleys)
{
    EXPECT_EQ (peaks ({ 1, 3 }), std::vector<int> {});
    EXPECT_EQ (peaks ({ 1, 3, 3, 1 }), std::vector<int> { 2 });   // the last of a plateau
    EXPECT_EQ (valleys ({ 3, 1, 1, 3 }), std::vector<int> { 1 }); // the first of a plateau
    EXPECT_EQ (peaks ({ 0, 2, 0, 2, 0 }), (std::vector<int> { 1, 3 }));
    EXPECT_EQ (valleys ({ 2, 0, 2, 0, 2 }), (std::vector<int> { 1, 3 }));
    EXPECT_EQ (peaks ({ 0, qnan, 0, 5, qnan }), std::vector<int> {});
    EXPECT_EQ (peaks ({}), std::vector<int> {});
}

// Which groups are written depends on which outputs are present.
TEST (VectorSearch, SplitBySignModes)
{
    const std::vector<float> values { 10, 11, 12, 13, 14 }, selector { 1, 0, -1, qnan, 2 };
    struct Outputs
    {
        std::vector<float> positiveValues = std::vector<float> (5, -1), complementaryValues = std::vector<float> (5, -1);
        std::vector<int> positiveIndices = std::vector<int> (5, -1), complementaryIndices = std::vector<int> (5, -1);
    };
    const std::vector<float> noValues (5, -1);
    const std::vector<int> noIndices (5, -1);
    const std::vector<float> positives { 10, 14, -1, -1, -1 }, others { 11, 12, 13, -1, -1 };
    const std::vector<int> positiveAt { 0, 4, -1, -1, -1 }, othersAt { 1, 2, 3, -1, -1 };

    const struct
    {
        const char* name;
        bool posValues, compValues, posIndices, compIndices;
        std::vector<float> expectedPosValues, expectedCompValues;
        std::vector<int> expectedPosIndices, expectedCompIndices;
    } cases[] = {
        { "all outputs", true, true, true, true, positives, others, positiveAt, othersAt },
        { "values only", true, true, false, true, positives, others, noIndices, noIndices },
        { "indices only", false, true, true, true, noValues, noValues, positiveAt, othersAt },
        { "positives with indices", true, false, true, true, positives, noValues, positiveAt, noIndices },
        { "positive values", true, false, false, true, positives, noValues, noIndices, noIndices },
        { "positive indices", false, false, true, true, noValues, noValues, positiveAt, noIndices },
    };

    for (const auto& c : cases)
    {
        Outputs o;
        const int count = vec_split_by_sign_f (values.data(), selector.data(), c.posValues ? o.positiveValues.data() : nullptr,
                                               c.compValues ? o.complementaryValues.data() : nullptr,
                                               c.posIndices ? o.positiveIndices.data() : nullptr,
                                               c.compIndices ? o.complementaryIndices.data() : nullptr, 5);
        EXPECT_EQ (count, 2) << c.name;
        EXPECT_EQ (o.positiveValues, c.expectedPosValues) << c.name;
        EXPECT_EQ (o.complementaryValues, c.expectedCompValues) << c.name;
        EXPECT_EQ (o.positiveIndices, c.expectedPosIndices) << c.name;
        EXPECT_EQ (o.complementaryIndices, c.expectedCompIndices) << c.name;
    }
}

TEST (VectorSearch, HalvingSearch)
{
    const std::vector<float> ascending { 1, 2, 2, 2, 3 };
    const struct
    {
        float x;
        int n, expected;
    } cases[] = { { 2, 5, 3 }, { 0.5f, 5, 0 }, { 9, 5, 4 }, { 9, 1, 0 }, { 2.5f, 5, 3 }, { qnan, 5, 0 }, { 9, 0, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (vec_halving_search_f (ascending.data(), c.x, c.n), c.expected) << "x = " << c.x << ", n = " << c.n;
}

TEST (VectorSearch, DescendingSortCarriesItsCompanion)
{
    std::vector<float> values { 1, 3, 2 };
    std::vector<int> indices (3, -1);
    vec_sort_desc_indexed_f (values.data(), indices.data(), 3);
    EXPECT_EQ (values, (std::vector<float> { 3, 2, 1 }));
    EXPECT_EQ (indices, (std::vector<int> { 1, 2, 0 }));

    std::vector<float> one { 5 };
    std::vector<int> oneIndex { -1 };
    vec_sort_desc_indexed_f (one.data(), oneIndex.data(), 1);
    EXPECT_EQ (oneIndex[0], 0);
    vec_sort_desc_indexed_f (nullptr, nullptr, 0);

    // hi before lo: only the inclusive range 1..3 is sorted.
    std::vector<float> part { 0, 1, 5, 3, -9 };
    std::vector<int> companion { 0, 1, 2, 3, 4 };
    vec_quicksort_desc_f (part.data(), companion.data(), 3, 1);
    EXPECT_EQ (part, (std::vector<float> { 0, 5, 3, 1, -9 }));
    EXPECT_EQ (companion, (std::vector<int> { 0, 2, 3, 1, 4 }));

    // Ties keep the order of the stated partition sequence, so the companion entries match it.
    std::mt19937 generator (17);
    for (int n : { 2, 3, 10, 100, 2000 })
    {
        std::vector<float> input ((size_t) n);
        for (auto& v : input)
            v = (float) (generator() % 7);
        auto expected = input, actual = input;
        std::vector<int> expectedIndices ((size_t) n), actualIndices ((size_t) n);
        for (int k = 0; k < n; ++k)
            expectedIndices[(size_t) k] = k;
        referenceSort (expected.data(), expectedIndices.data(), n - 1, 0);
        vec_sort_desc_indexed_f (actual.data(), actualIndices.data(), n);
        EXPECT_EQ (actual, expected) << "n = " << n;
        EXPECT_EQ (actualIndices, expectedIndices) << "n = " << n;
    }
}

// Ordered input makes every partition split off one element: with recursion on the left part an
// ascending input recurses once per element. The sort runs here on a thread with a small stack
// (64 KiB, a few hundred frames at most), which ordered inputs of 20000 elements would overflow
// by far with depth proportional to the length. (The stated partition sequence takes time
// quadratic in the length on ordered input, which keeps these inputs moderate; a long input of
// equal values splits evenly.)
TEST (VectorSearch, OrderedInputsSortWithBoundedRecursion)
{
    struct Job
    {
        std::vector<float> values;
        std::vector<int> indices;
    };

    auto sortOnSmallStack = [] (Job& job) {
        pthread_attr_t attributes;
        pthread_attr_init (&attributes);
        pthread_attr_setstacksize (&attributes, 64 * 1024);
        pthread_t thread;
        const int created = pthread_create (
            &thread, &attributes, [] (void* argument) -> void* {
                auto& j = *static_cast<Job*> (argument);
                vec_sort_desc_indexed_f (j.values.data(), j.indices.data(), (int) j.values.size());
                return nullptr;
            },
            &job);
        pthread_attr_destroy (&attributes);
        ASSERT_EQ (created, 0);
        pthread_join (thread, nullptr);
    };

    const struct
    {
        const char* name;
        int n;
        float (*value) (int k, int n);
    } cases[] = {
        { "ascending", 20000, [] (int k, int) { return (float) k; } },
        { "descending", 20000, [] (int k, int n) { return (float) (n - k); } },
        { "equal", 1000000, [] (int, int) { return 1.0f; } },
    };

    for (const auto& c : cases)
    {
        Job job { std::vector<float> ((size_t) c.n), std::vector<int> ((size_t) c.n) };
        for (int k = 0; k < c.n; ++k)
            job.values[(size_t) k] = c.value (k, c.n);
        sortOnSmallStack (job);

        // Non-increasing, and each index names the input position of the value now beside it.
        bool ordered = true;
        for (int k = 0; k < c.n && ordered; ++k)
            ordered = (k == 0 || job.values[(size_t) k - 1] >= job.values[(size_t) k])
                      && c.value (job.indices[(size_t) k], c.n) == job.values[(size_t) k];
        EXPECT_TRUE (ordered) << c.name;
    }
}
