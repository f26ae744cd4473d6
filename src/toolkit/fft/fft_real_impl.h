#pragma once

// Real DFT, DCT/DST of types II and III and the transforms of the first kind, written once for
// both precisions. Internal to the FFT package.

#include "toolkit/fft/fft_complex_impl.h"

namespace tkfft
{
inline constexpr int realRunLength = 64;
inline constexpr int cosineRunLength = 64;

// The split pass between the complex DFT of n/2 points and the packed real spectrum (n >= 8).
// w_k = ((1 - sin phi) + i cos phi)/2, phi = 2 pi k/n, runs down from k = N/2 - 1 as two
// interleaved central-difference sequences of w_k - 1/2.
template <typename T, bool backward>
void realSplit (int n, T* a)
{
    const int half = n / 2;                           // complex values
    const T e = T (2) * T (Constants<T>::halfPi / n); // pi/n
    const T sinE = std::sin (e), cosE = std::cos (e);
    const T cosDelta = T (1) - T (2) * sinE * sinE;
    const T sinDelta = T (2) * sinE * cosE;
    const T s = T (2) * sinDelta;

    auto update = [a, half] (int k, Cx<T> w) {
        const auto zk = load (a, k), zm = load (a, half - k);
        const Cx<T> d { zk.re - zm.re, zk.im + zm.im }; // Z_k - conj(Z_(N-k))
        const Cx<T> y = backward ? Cx<T> { w.re * d.re + w.im * d.im, w.re * d.im - w.im * d.re }
                                 : Cx<T> { w.re * d.re - w.im * d.im, w.re * d.im + w.im * d.re };
        store (a, k, zk - y);
        store (a, half - k, Cx<T> { zm.re + y.re, zm.im - y.im });
    };

    // u_(k-1) = u_(k+1) - i s u_k, written on w = u + 1/2.
    auto step = [s] (Cx<T>& older, Cx<T> latest) {
        older.re += s * latest.im;
        older.im += s * (T (0.5) - latest.re);
    };

    Cx<T> first { sinE * sinE, sinE * cosE }; // w_(N/2 - 1)
    Cx<T> second { T (0), T (0) };            // w_(N/2)
    int iteration = 0;
    for (int m = half / 2; m >= 4; m -= 2, ++iteration)
    {
        if (iteration == realRunLength)
        {
            iteration = 0;
            const T phi = T (2) * e * T (m);
            const T sinPhi = std::sin (phi), cosPhi = std::cos (phi);
            second = { (T (1) - sinPhi) * T (0.5), cosPhi * T (0.5) };
            first = { T (0.5) - (sinPhi * cosDelta - cosPhi * sinDelta) * T (0.5),
                      (sinPhi * sinDelta + cosPhi * cosDelta) * T (0.5) };
        }

        update (m - 1, first);
        step (second, first);
        update (m - 2, second);
        step (first, second);
    }

    update (1, first);
}

// The real DFT's core on n >= 4 points, either way, without the unfolding of the DC and Nyquist
// values in a[0] and a[1]: forwards the complex DFT of n/2 points and then the split pass,
// backwards the split pass first.
template <typename T, bool backward>
void packedRealTransform (int n, T* a)
{
    if (n > 4)
    {
        if constexpr (backward)
        {
            realSplit<T, true> (n, a);
            complexTransform<T, true> (n, a);
        }
        else
        {
            complexTransform<T, false> (n, a);
            realSplit<T, false> (n, a);
        }
    }
    else if (n == 4)
    {
        kernel2 (a);
    }
}

template <typename T>
void realTransform (int n, int dir, T* a)
{
    if (! isPowerOfTwo (n) || n < 2)
        return;

    if (dir >= 0)
    {
        packedRealTransform<T, false> (n, a);

        const T x = a[0] - a[1];
        a[0] = a[0] + a[1];
        a[1] = x;
    }
    else
    {
        a[1] = T (0.5) * (a[0] - a[1]);
        a[0] = a[0] - a[1];

        packedRealTransform<T, true> (n, a);
    }
}

//==============================================================================
// The twiddle pass of the DCT (or DST) for n >= 8: omega_t = (1 + i)/2 * e^(i t e), e = pi/(2n),
// as two interleaved central-difference sequences.
template <typename T, bool sine>
void cosineTwiddle (int n, T* a)
{
    const T e = T (Constants<T>::halfPi / n);
    const T cosE = std::cos (e), sinE = std::sin (e);
    const T s = T (2) * sinE;

    auto apply = [a, n] (int t, Cx<T> w) {
        const T x = a[t], y = a[n - t];
        if constexpr (sine)
        {
            a[t] = w.im * y - w.re * x;
            a[n - t] = w.re * y + w.im * x;
        }
        else
        {
            a[t] = w.re * x + w.im * y;
            a[n - t] = w.im * x - w.re * y;
        }
    };

    auto omega = [] (T cosine, T sineValue) {
        return Cx<T> { (cosine - sineValue) * T (0.5), (cosine + sineValue) * T (0.5) };
    };

    Cx<T> even { T (0.5), T (0.5) };
    Cx<T> odd = rotate (even, cosE, sinE);
    int iteration = 0;
    for (int j = 2; j <= n / 2 - 2; j += 2, ++iteration)
    {
        if (iteration == cosineRunLength)
        {
            iteration = 0;
            const T angle = T (j - 2) * e;
            even = omega (std::cos (angle), std::sin (angle));
            odd = rotate (even, cosE, sinE);
        }

        apply (j - 1, odd);
        advance (even, odd, s);
        apply (j, even);
        advance (odd, even, s);
    }

    apply (n / 2 - 1, odd);
    a[n / 2] *= Constants<T>::sqrtHalf;
}

// The same pass for n = 2 and n = 4 with constant twiddles.
template <typename T, bool sine>
void cosineTwiddleSmall (int n, T* a)
{
    // (cos(pi/8) -+ sin(pi/8))/2; the float values are the float products of sqrt(1/2) with the
    // float sin(pi/8) and cos(pi/8).
    const T c1 = sizeof (T) == sizeof (float) ? T (0.27059805f) : T (0.2705980500730985);
    const T c2 = sizeof (T) == sizeof (float) ? T (0.65328145f) : T (0.6532814824381883);

    if (n == 4)
    {
        const T x1 = a[1], x3 = a[3];
        if constexpr (sine)
        {
            a[1] = c2 * x3 - c1 * x1;
            a[3] = c1 * x3 + c2 * x1;
        }
        else
        {
            a[1] = c1 * x1 + c2 * x3;
            a[3] = c2 * x1 - c1 * x3;
        }
    }

    a[n / 2] *= Constants<T>::sqrtHalf;
}

template <typename T, bool sine>
void cosineTwiddleAny (int n, T* a)
{
    if (n > 4)
        cosineTwiddle<T, sine> (n, a);
    else
        cosineTwiddleSmall<T, sine> (n, a);
}

template <typename T, bool sine>
void cosineTransform (int n, int dir, T* a)
{
    if (! isPowerOfTwo (n) || n < 2)
        return;

    if (dir < 0)
    {
        // Type II: fold into the real DFT's input, run it backwards, then twiddle.
        const T x = a[n - 1];
        for (int j = n - 2; j >= 2; j -= 2)
        {
            if constexpr (sine)
            {
                a[j + 1] = -a[j] - a[j - 1];
                a[j] = a[j] - a[j - 1];
            }
            else
            {
                a[j + 1] = a[j] - a[j - 1];
                a[j] = a[j] + a[j - 1];
            }
        }
        if constexpr (sine)
        {
            a[1] = a[0] + x;
            a[0] = a[0] - x;
        }
        else
        {
            a[1] = a[0] - x;
            a[0] = a[0] + x;
        }

        packedRealTransform<T, true> (n, a);

        cosineTwiddleAny<T, sine> (n, a);
    }
    else
    {
        // Type III: twiddle, run the real DFT forwards, then unfold.
        cosineTwiddleAny<T, sine> (n, a);

        packedRealTransform<T, false> (n, a);

        const T x = a[0] - a[1];
        a[0] = a[0] + a[1];
        for (int j = 2; j <= n - 2; j += 2)
        {
            if constexpr (sine)
            {
                a[j - 1] = -a[j] - a[j + 1];
                a[j] = a[j] - a[j + 1];
            }
            else
            {
                a[j - 1] = a[j] - a[j + 1];
                a[j] = a[j] + a[j + 1];
            }
        }
        a[n - 1] = sine ? -x : x;
    }
}

//==============================================================================
// Cosine transform of the first kind on a[0..n], by recursive halving over type III DCTs.
template <typename T>
void cosineFirstKind (int n, T* a)
{
    if (! isPowerOfTwo (n) || n < 2)
        return;

    int m = n / 2;
    for (int j = 0; j < m; ++j)
    {
        const int k = n - j;
        const T x = a[j], y = a[k];
        a[j] = x - y;
        a[k] = x + y;
    }

    T s = a[n];
    while (m >= 2)
    {
        cosineTransform<T, false> (m, 1, a);
        if (m > 2)
            bitrevReal (m, a);

        const int h = m / 2;
        const T x = a[m];
        a[m] = a[0];
        a[0] = s - x;
        s = s + x;

        for (int j = 1; j < h; ++j)
        {
            const int k = m - j;
            const T xr = a[m + k], xi = a[m + j], yr = a[j], yi = a[k];
            a[m + j] = yr;
            a[m + k] = yi;
            a[j] = xr - xi;
            a[k] = xr + xi;
        }

        std::swap (a[h], a[m + h]);
        m = h;
    }

    const T x = a[1];
    a[1] = a[0];
    a[0] = s + x;
    a[n] = s - x;

    if (n > 2)
        bitrevReal (n, a);
}

// Sine transform of the first kind on a[0..n-1] (a[0] is ignored and comes out 0).
template <typename T>
void sineFirstKind (int n, T* a)
{
    if (! isPowerOfTwo (n) || n < 2)
        return;

    int m = n / 2;
    for (int j = 1; j < m; ++j)
    {
        const int k = n - j;
        const T x = a[j], y = a[k];
        a[j] = x + y;
        a[k] = x - y;
    }

    a[0] = a[m];
    while (m >= 2)
    {
        cosineTransform<T, true> (m, 1, a);
        if (m > 2)
            bitrevReal (m, a);

        const int h = m / 2;
        for (int j = 1; j < h; ++j)
        {
            const int k = m - j;
            const T xr = a[m + k], xi = a[m + j], yr = a[j], yi = a[k];
            a[m + j] = yr;
            a[m + k] = yi;
            a[j] = xr + xi;
            a[k] = xr - xi;
        }

        a[m] = a[0];
        a[0] = a[m + h];
        a[m + h] = a[h];
        m = h;
    }

    a[1] = a[0];
    a[0] = T (0);

    if (n > 2)
        bitrevReal (n, a);
}
} // namespace tkfft
