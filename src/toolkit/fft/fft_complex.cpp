/*
 * Exposes the split-radix templates as C functions for float and double, letting through only
 * lengths they can handle. A whole transform runs a plain stage, then quad, leaf or recursive by
 * length, then bit reversal. The other entry points run single steps, so their caller must keep
 * that order.
 */
#include "toolkit/fft/fft.h"
#include "toolkit/fft/fft_complex_impl.h"

using namespace tkfft;

namespace
{
bool isStageLength (int n) { return n >= 64 && isPowerOfTwo (n); }

// The blocks whose steps fft_tree runs must lie inside the array, that is end at j and start at
// or after element 0.
bool isTreeCall (int m, int j, int k)
{
    // A k of 0 would be divided by 4 forever, here and in tree.
    if ((m != 256 && m != 512) || k < 1 || j < m || j % m != 0)
        return false;

    // Each factor of 4 in k adds a block four times larger ending at j: m = 256 with k = 16 gives
    // 4096, so j must be at least 4096. This bound also keeps tree's int size from overflowing.
    long long size = m;
    for (int digits = k; digits % 4 == 0; digits /= 4)
        size *= 4;
    return size <= j;
}
} // namespace

void fft_complex_f (int n, int dir, float* a) { dir >= 0 ? complexForward (n, a) : complexBackward (n, a); }
void fft_complex_d (int n, int dir, double* a) { dir >= 0 ? complexForward (n, a) : complexBackward (n, a); }
void fft_complex_forward_f (int n, float* a) { complexForward (n, a); }
void fft_complex_forward_d (int n, double* a) { complexForward (n, a); }
void fft_complex_backward_f (int n, float* a) { complexBackward (n, a); }
void fft_complex_backward_d (int n, double* a) { complexBackward (n, a); }

void fft_stage_f (int n, float* a)
{
    if (isStageLength (n))
        stagePlain<float, false> (n, a);
}

void fft_stage_d (int n, double* a)
{
    if (isStageLength (n))
        stagePlain<double, false> (n, a);
}

void fft_stage_rotated_f (int n, float* a)
{
    if (isStageLength (n))
        stageRotated (n, a);
}

void fft_stage_rotated_d (int n, double* a)
{
    if (isStageLength (n))
        stageRotated (n, a);
}

void fft_stage_conj_f (int n, float* a)
{
    if (isStageLength (n))
        stagePlain<float, true> (n, a);
}

void fft_stage_conj_d (int n, double* a)
{
    if (isStageLength (n))
        stagePlain<double, true> (n, a);
}

void fft_quad_f (int n, float* a)
{
    if (n == 64 || n == 128)
        quad (n, a);
}

void fft_quad_d (int n, double* a)
{
    if (n == 64 || n == 128)
        quad (n, a);
}

void fft_leaf_f (int n, int plain, float* a)
{
    // plain affects only the final quarter: its stage and its last kernel.
    if (n == 256 || n == 512)
        leaf (n, plain != 0, a);
}

void fft_leaf_d (int n, int plain, double* a)
{
    if (n == 256 || n == 512)
        leaf (n, plain != 0, a);
}

int fft_tree_f (int m, int j, int k, float* a)
{
    return isTreeCall (m, j, k) ? (tree (m, j, k, a) ? 1 : 0) : 1;
}

int fft_tree_d (int m, int j, int k, double* a)
{
    return isTreeCall (m, j, k) ? (tree (m, j, k, a) ? 1 : 0) : 1;
}

void fft_recursive_f (int n, float* a)
{
    // Repeated division by 4 then ends on a leaf length: 1024 gives 256, 2048 gives 512.
    if (n > 512 && isPowerOfTwo (n))
        recursive (n, a);
}

void fft_recursive_d (int n, double* a)
{
    if (n > 512 && isPowerOfTwo (n))
        recursive (n, a);
}
