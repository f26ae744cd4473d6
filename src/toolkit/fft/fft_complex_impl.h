#pragma once

// The split-radix complex DFT, written once for both precisions. Internal to the FFT package.

#include "toolkit/fft/fft_kernels_impl.h"

#include <algorithm>
#include <cmath>

namespace tkfft
{
// Twiddle recurrences are resynchronised from the C library after this many loop iterations, so
// their rounding errors never accumulate over more than one run.
inline constexpr int complexRunLength = 32;

inline bool isPowerOfTwo (int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}

// cos(3x), sin(3x) from cos(x), sin(x).
template <typename T>
inline Cx<T> tripleAngle (Cx<T> w)
{
    return { w.re * (T (1) - T (4) * w.im * w.im), w.im * (T (4) * w.re * w.re - T (1)) };
}

// One step of the central-difference rotation: w(c+1) = w(c-1) + i*s*w(c).
template <typename T>
inline void advance (Cx<T>& previous, Cx<T> current, T s)
{
    previous.re -= s * current.im;
    previous.im += s * current.re;
}

// The base angle of a block of `quarterElements` * 4 elements: 2 * ((pi/2) / quarterElements),
// with the quotient formed in double precision in both forms.
template <typename T>
inline T baseAngle (int divisor)
{
    return T (2) * T (Constants<T>::halfPi / divisor);
}

//==============================================================================
// The steps generate the twiddles of one run (32 iterations, 64 positions) by the recurrence into
// small buffers on the stack, and then run the butterflies of the run, and those of the mirrored
// positions, as plain ascending loops over those buffers: the arithmetic is the same as
// interleaving the two, and the loops vectorise.
template <typename T>
struct RunTwiddles
{
    static constexpr int capacity = 2 * complexRunLength;
    T re[capacity], im[capacity];
};

// One central-difference sequence of a run: its latest even and odd values and its step.
template <typename T>
struct TwiddleSequence
{
    Cx<T> even, odd;
    T s;
    RunTwiddles<T>* out;
};

// Advances the sequences through `count` positions (count even), storing w(c), w(c+1), ...
// starting with the odd value. The sequences are independent, so advancing them in one loop lets
// their dependency chains overlap.
template <typename T, int numSequences>
inline void fillRun (TwiddleSequence<T> (&sequences)[numSequences], int count)
{
    for (int i = 0; i < count; i += 2)
    {
        for (auto& q : sequences)
        {
            q.out->re[i] = q.odd.re;
            q.out->im[i] = q.odd.im;
            advance (q.even, q.odd, q.s);
            q.out->re[i + 1] = q.even.re;
            q.out->im[i + 1] = q.even.im;
            advance (q.odd, q.even, q.s);
        }
    }
}

// The twiddles of the mirrored positions N/4 - c in ascending position order: `sign` * i *
// conj(w) for the run's w, in reverse.
template <typename T>
inline void mirrorRun (RunTwiddles<T>& out, const RunTwiddles<T>& in, int count, T sign)
{
    for (int i = 0; i < count; ++i)
    {
        out.re[count - 1 - i] = sign * in.im[i];
        out.im[count - 1 - i] = sign * in.re[i];
    }
}

// The plain butterfly on positions first .. first+count-1 of the four quarters.
template <typename T, bool conjugateInput>
inline void plainButterflies (T* __restrict q0, T* __restrict q1, T* __restrict q2, T* __restrict q3, int first,
                              int count, const RunTwiddles<T>& w, const RunTwiddles<T>& w3)
{
    const T sign = conjugateInput ? T (-1) : T (1);
    for (int i = 0; i < count; ++i)
    {
        const int c = first + i;
        const T wr = w.re[i], wi = w.im[i], w3r = w3.re[i], w3i = w3.im[i];

        const T x0r = q0[2 * c], x0i = sign * q0[2 * c + 1];
        const T x1r = q1[2 * c], x1i = sign * q1[2 * c + 1];
        const T x2r = q2[2 * c], x2i = sign * q2[2 * c + 1];
        const T x3r = q3[2 * c], x3i = sign * q3[2 * c + 1];

        const T sr = x0r + x2r, si = x0i + x2i, br = x0r - x2r, bi = x0i - x2i;
        const T tr = x1r + x3r, ti = x1i + x3i, dr = x1r - x3r, di = x1i - x3i;
        q0[2 * c] = sr + tr;
        q0[2 * c + 1] = si + ti;
        q1[2 * c] = sr - tr;
        q1[2 * c + 1] = si - ti;

        const T pr = br - di, pi = bi + dr; // b + i d
        const T mr = br + di, mi = bi - dr; // b - i d
        q2[2 * c] = pr * wr - pi * wi;
        q2[2 * c + 1] = pr * wi + pi * wr;
        q3[2 * c] = mr * w3r - mi * w3i;
        q3[2 * c + 1] = mr * w3i + mi * w3r;
    }
}

// The plain split-radix step over one block of n elements (n/2 complex values, n >= 64). With
// `conjugateInput` every value is conjugated as it is loaded (multiplying by -1 is exact).
template <typename T, bool conjugateInput>
void stagePlain (int n, T* a)
{
    const int quarter = n / 8; // complex values per quarter
    const int eighth = quarter / 2;
    T* const q0 = a;
    T* const q1 = a + 2 * quarter;
    T* const q2 = a + 4 * quarter;
    T* const q3 = a + 6 * quarter;

    auto single = [=] (int c, Cx<T> w, Cx<T> w3) {
        RunTwiddles<T> t, t3;
        t.re[0] = w.re;
        t.im[0] = w.im;
        t3.re[0] = w3.re;
        t3.im[0] = w3.im;
        plainButterflies<T, conjugateInput> (q0, q1, q2, q3, c, 1, t, t3);
    };

    const Cx<T> one { T (1), T (0) };
    single (0, one, one);

    const T theta = baseAngle<T> (n / 4);
    const Cx<T> w1 { std::cos (theta), std::sin (theta) };
    const Cx<T> w13 = tripleAngle (w1);
    const T s1 = T (2) * w1.im;
    const T s3 = T (2) * w13.im;

    Cx<T> even = one, odd = w1, even3 = one, odd3 = w13;
    RunTwiddles<T> w, w3, mirror, mirror3;
    const int last = eighth - 2; // the runs cover positions 1 .. eighth-2 and their mirrors
    for (int c = 1; c <= last; c += RunTwiddles<T>::capacity)
    {
        if (c > 1)
        {
            const T angle = T (c - 1) * theta;
            even = { std::cos (angle), std::sin (angle) };
            odd = rotate (even, w1.re, w1.im);
            even3 = tripleAngle (even);
            odd3 = tripleAngle (odd);
        }

        const int count = std::min (RunTwiddles<T>::capacity, last - c + 1);
        TwiddleSequence<T> sequences[] = { { even, odd, s1, &w }, { even3, odd3, s3, &w3 } };
        fillRun (sequences, count);
        even = sequences[0].even;
        odd = sequences[0].odd;
        even3 = sequences[1].even;
        odd3 = sequences[1].odd;
        mirrorRun (mirror, w, count, T (1));    // W^(N/4 - c) = i conj(W^c)
        mirrorRun (mirror3, w3, count, T (-1)); // W^3(N/4 - c) = -i conj(W^3c)
        plainButterflies<T, conjugateInput> (q0, q1, q2, q3, c, count, w, w3);
        plainButterflies<T, conjugateInput> (q0, q1, q2, q3, quarter - c - count + 1, count, mirror, mirror3);
    }

    // Position eighth-1 with the odd sequence's value and its mirror eighth+1, then the middle.
    single (eighth - 1, odd, odd3);
    single (eighth + 1, Cx<T> { odd.im, odd.re }, Cx<T> { -odd3.im, -odd3.re });
    const auto h = Constants<T>::sqrtHalf;
    single (eighth, Cx<T> { h, h }, Cx<T> { -h, h });
}

// The rotated butterfly on positions first .. first+count-1 with p = rho^c, pq = rho^(c+N/4),
// p3 = rho^3c and p3q = rho^3(c+N/4).
template <typename T>
inline void rotatedButterflies (T* __restrict q0, T* __restrict q1, T* __restrict q2, T* __restrict q3, int first,
                                int count, const RunTwiddles<T>& p, const RunTwiddles<T>& pq,
                                const RunTwiddles<T>& p3, const RunTwiddles<T>& p3q)
{
    for (int i = 0; i < count; ++i)
    {
        const int c = first + i;
        const T pr = p.re[i], pi = p.im[i], pqr = pq.re[i], pqi = pq.im[i];
        const T p3r = p3.re[i], p3i = p3.im[i], p3qr = p3q.re[i], p3qi = p3q.im[i];

        const T x0r = q0[2 * c], x0i = q0[2 * c + 1];
        const T x1r = q1[2 * c], x1i = q1[2 * c + 1];
        const T x2r = q2[2 * c], x2i = q2[2 * c + 1];
        const T x3r = q3[2 * c], x3i = q3[2 * c + 1];

        const T ur = x0r - x2i, ui = x0i + x2r;   // x0 + i x2
        const T vr = x0r + x2i, vi = x0i - x2r;   // x0 - i x2
        const T upr = x1r - x3i, upi = x1i + x3r; // x1 + i x3
        const T vpr = x1r + x3i, vpi = x1i - x3r; // x1 - i x3

        const T aR = ur * pr - ui * pi, aI = ur * pi + ui * pr;
        const T bR = upr * pqr - upi * pqi, bI = upr * pqi + upi * pqr;
        const T cR = vr * p3r - vi * p3i, cI = vr * p3i + vi * p3r;
        const T dR = vpr * p3qr - vpi * p3qi, dI = vpr * p3qi + vpi * p3qr;

        q0[2 * c] = aR + bR;
        q0[2 * c + 1] = aI + bI;
        q1[2 * c] = aR - bR;
        q1[2 * c + 1] = aI - bI;
        q2[2 * c] = cR + dR;
        q2[2 * c + 1] = cI + dI;
        q3[2 * c] = cR - dR;
        q3[2 * c + 1] = cI - dI;
    }
}

// The rotated split-radix step over one block of n elements (rho = e^(i pi/N), N = n/2).
template <typename T>
void stageRotated (int n, T* a)
{
    using K = Constants<T>;
    const int quarter = n / 8;
    const int eighth = quarter / 2;
    T* const q0 = a;
    T* const q1 = a + 2 * quarter;
    T* const q2 = a + 4 * quarter;
    T* const q3 = a + 6 * quarter;

    auto single = [=] (int c, Cx<T> p, Cx<T> pq, Cx<T> p3, Cx<T> p3q) {
        RunTwiddles<T> t, tq, t3, t3q;
        t.re[0] = p.re;
        t.im[0] = p.im;
        tq.re[0] = pq.re;
        tq.im[0] = pq.im;
        t3.re[0] = p3.re;
        t3.im[0] = p3.im;
        t3q.re[0] = p3q.re;
        t3q.im[0] = p3q.im;
        rotatedButterflies (q0, q1, q2, q3, c, 1, t, tq, t3, t3q);
    };

    const Cx<T> one { T (1), T (0) };
    const auto h = K::sqrtHalf;
    single (0, one, Cx<T> { h, h }, one, Cx<T> { -h, h });

    const T theta = baseAngle<T> (n / 2);
    const Cx<T> w1 { std::cos (theta), std::sin (theta) };
    const Cx<T> w13 = tripleAngle (w1);
    const T s1 = T (2) * w1.im;
    const T s3 = T (2) * w13.im;

    // rho^c and rho^3c, and the same times e^(i pi/4) and e^(3i pi/4) for the second quarter.
    Cx<T> even = one, odd = w1, even3 = one, odd3 = w13;
    Cx<T> evenQ = rotate1of8 (even), oddQ = rotate1of8 (odd);
    Cx<T> even3Q = rotate3of8 (even3), odd3Q = rotate3of8 (odd3);

    RunTwiddles<T> p, pq, p3, p3q, mp, mpq, mp3, mp3q;
    const int last = eighth - 2;
    for (int c = 1; c <= last; c += RunTwiddles<T>::capacity)
    {
        if (c > 1)
        {
            const T angle = T (c - 1) * theta;
            even = { std::cos (angle), std::sin (angle) };
            odd = rotate (even, w1.re, w1.im);
            even3 = tripleAngle (even);
            odd3 = tripleAngle (odd);
            evenQ = rotate1of8 (even);
            oddQ = rotate1of8 (odd);
            even3Q = rotate3of8 (even3);
            odd3Q = rotate3of8 (odd3);
        }

        const int count = std::min (RunTwiddles<T>::capacity, last - c + 1);
        TwiddleSequence<T> sequences[] = {
            { even, odd, s1, &p }, { evenQ, oddQ, s1, &pq }, { even3, odd3, s3, &p3 }, { even3Q, odd3Q, s3, &p3q }
        };
        fillRun (sequences, count);
        even = sequences[0].even;
        odd = sequences[0].odd;
        evenQ = sequences[1].even;
        oddQ = sequences[1].odd;
        even3 = sequences[2].even;
        odd3 = sequences[2].odd;
        even3Q = sequences[3].even;
        odd3Q = sequences[3].odd;

        // At c' = N/4 - c: rho^c' = i conj(pq), rho^(c'+N/4) = i conj(p), rho^3c' = -i conj(p3q)
        // and rho^3(c'+N/4) = -i conj(p3).
        mirrorRun (mp, pq, count, T (1));
        mirrorRun (mpq, p, count, T (1));
        mirrorRun (mp3, p3q, count, T (-1));
        mirrorRun (mp3q, p3, count, T (-1));
        rotatedButterflies (q0, q1, q2, q3, c, count, p, pq, p3, p3q);
        rotatedButterflies (q0, q1, q2, q3, quarter - c - count + 1, count, mp, mpq, mp3, mp3q);
    }

    single (eighth - 1, odd, oddQ, odd3, odd3Q);
    single (eighth + 1, Cx<T> { oddQ.im, oddQ.re }, Cx<T> { odd.im, odd.re }, Cx<T> { -odd3Q.im, -odd3Q.re },
            Cx<T> { -odd3.im, -odd3.re });
    // rho^(N/8) = e^(i pi/8), rho^(3N/8) = e^(3i pi/8), rho^(9N/8) = -e^(i pi/8).
    single (eighth, Cx<T> { K::cos8, K::sin8 }, Cx<T> { K::sin8, K::cos8 }, Cx<T> { K::sin8, K::cos8 },
            Cx<T> { -K::cos8, -K::sin8 });
}

template <typename T>
inline void stage (int n, bool plain, T* a)
{
    if (plain)
        stagePlain<T, false> (n, a);
    else
        stageRotated (n, a);
}

//==============================================================================
template <typename T>
void quad (int n, T* a)
{
    if (n == 128)
    {
        kernel16 (a);
        kernel16Rotated (a + 32);
        kernel16 (a + 64);
        kernel16 (a + 96);
    }
    else
    {
        kernel8 (a);
        kernel8Rotated (a + 16);
        kernel8 (a + 32);
        kernel8 (a + 48);
    }
}

template <typename T>
void leaf (int n, bool plain, T* a)
{
    // The leaf's quarters are blocks of n/4 elements whose own quarters the 16-point (n = 512)
    // or 8-point (n = 256) kernels finish.
    const int sub = n / 4;
    const int k = sub / 4;
    auto kernel = [n] (bool kernelPlain, T* x) {
        if (n == 512)
            kernelPlain ? kernel16 (x) : kernel16Rotated (x);
        else
            kernelPlain ? kernel8 (x) : kernel8Rotated (x);
    };

    stagePlain<T, false> (sub, a);
    kernel (true, a);
    kernel (false, a + k);
    kernel (true, a + 2 * k);
    kernel (true, a + 3 * k);

    T* const b = a + sub;
    stageRotated (sub, b);
    kernel (true, b);
    kernel (false, b + k);
    kernel (true, b + 2 * k);
    kernel (false, b + 3 * k);

    T* const c = a + 2 * sub;
    stagePlain<T, false> (sub, c);
    kernel (true, c);
    kernel (false, c + k);
    kernel (true, c + 2 * k);
    kernel (true, c + 3 * k);

    T* const d = a + 3 * sub;
    stage (sub, plain, d);
    kernel (plain, d + 3 * k);
    kernel (true, d);
    kernel (false, d + k);
    kernel (true, d + 2 * k);
}

// Runs the steps still owed by the blocks that end at element j, above and including the leaf of
// m elements that ends there; k counts leaves from the end of the array. Returns the leaf's kind.
template <typename T>
bool tree (int m, int j, int k, T* a)
{
    if (k % 4 != 0)
    {
        const bool plain = (k & 1) != 0;
        stage (m, plain, a + j - m);
        return plain;
    }

    int size = m, digits = k;
    while (digits % 4 == 0)
    {
        size *= 4;
        digits /= 4;
    }

    const bool plain = (digits & 1) != 0;
    for (; size > 128; size /= 4)
        stage (size, plain, a + j - size);

    return plain;
}

// Depth-first schedule of every step below the top one (n > 512), leaf by leaf from the end of
// the array so that each leaf's work runs on data in cache.
template <typename T>
void recursive (int n, T* a)
{
    int m = n;
    while (m > 512)
    {
        m /= 4;
        stagePlain<T, false> (m, a + n - m);
    }

    leaf (m, true, a + n - m);

    int k = 1;
    for (int j = n - m; j > 0; j -= m, ++k)
    {
        const bool plain = tree (m, j, k, a);
        leaf (m, plain, a + j - m);
    }
}

//==============================================================================
template <typename T, bool backward>
void complexTransform (int n, T* a)
{
    switch (n)
    {
        case 4:
            kernel2 (a);
            return;
        case 8:
            kernel4<T, backward> (a);
            return;
        case 16:
            kernel8 (a);
            backward ? bitrev8Neg (a) : bitrev8 (a);
            return;
        case 32:
            kernel16 (a);
            backward ? bitrev16Neg (a) : bitrev16 (a);
            return;
        default:
            break;
    }

    if (n < 64)
        return;

    stagePlain<T, backward> (n, a);
    if (n <= 128)
        quad (n, a);
    else if (n <= 512)
        leaf (n, true, a);
    else
        recursive (n, a);

    bitrevComplex<T, backward> (n, a);
}

template <typename T>
void complexForward (int n, T* a)
{
    if (isPowerOfTwo (n))
        complexTransform<T, false> (n, a);
}

template <typename T>
void complexBackward (int n, T* a)
{
    if (isPowerOfTwo (n))
        complexTransform<T, true> (n, a);
}
} // namespace tkfft
