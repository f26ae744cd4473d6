#pragma once

// Straight-line split-radix kernels and the table-free permutations, written once for both
// precisions. Internal to the FFT package.

#include <utility>

namespace tkfft
{
template <typename T>
struct Constants
{
    static constexpr T sqrtHalf = T (0.7071067811865476);
    static constexpr T cos8 = T (0.9238795325112867);   // cos(pi/8)
    static constexpr T sin8 = T (0.3826834323650898);   // sin(pi/8)
    static constexpr T cos16 = T (0.9807852804032304);  // cos(pi/16)
    static constexpr T sin16 = T (0.19509032201612828); // sin(pi/16)
    static constexpr T cos316 = T (0.8314696123025452); // cos(3pi/16)
    static constexpr T sin316 = T (0.5555702330196022); // sin(3pi/16)
    static constexpr double halfPi = 1.5707963267948966;
};

static_assert (Constants<float>::sqrtHalf == 0.70710677f && Constants<float>::cos8 == 0.9238795f
               && Constants<float>::sin8 == 0.38268343f && Constants<float>::cos16 == 0.98078525f
               && Constants<float>::sin16 == 0.19509032f && Constants<float>::cos316 == 0.8314696f
               && Constants<float>::sin316 == 0.55557024f);

template <typename T>
struct Cx
{
    T re, im;
};

template <typename T>
inline Cx<T> operator+ (Cx<T> x, Cx<T> y) { return { x.re + y.re, x.im + y.im }; }
template <typename T>
inline Cx<T> operator- (Cx<T> x, Cx<T> y) { return { x.re - y.re, x.im - y.im }; }

// x * (c + i s)
template <typename T>
inline Cx<T> rotate (Cx<T> x, T c, T s) { return { x.re * c - x.im * s, x.re * s + x.im * c }; }
template <typename T>
inline Cx<T> mulI (Cx<T> x) { return { -x.im, x.re }; }
template <typename T>
inline Cx<T> plusI (Cx<T> x, Cx<T> y) { return { x.re - y.im, x.im + y.re }; } // x + i y
template <typename T>
inline Cx<T> minusI (Cx<T> x, Cx<T> y) { return { x.re + y.im, x.im - y.re }; } // x - i y

// x * e^(i pi/4) and x * e^(3i pi/4), as sums and differences scaled by sqrt(1/2).
template <typename T>
inline Cx<T> rotate1of8 (Cx<T> x)
{
    return { (x.re - x.im) * Constants<T>::sqrtHalf, (x.re + x.im) * Constants<T>::sqrtHalf };
}
template <typename T>
inline Cx<T> rotate3of8 (Cx<T> x)
{
    return { (-x.re - x.im) * Constants<T>::sqrtHalf, (x.re - x.im) * Constants<T>::sqrtHalf };
}

template <typename T>
inline Cx<T> load (const T* a, int c) { return { a[2 * c], a[2 * c + 1] }; }
template <typename T>
inline void store (T* a, int c, Cx<T> x)
{
    a[2 * c] = x.re;
    a[2 * c + 1] = x.im;
}

template <typename T>
inline void swapValues (T* a, int p, int q)
{
    std::swap (a[2 * p], a[2 * q]);
    std::swap (a[2 * p + 1], a[2 * q + 1]);
}

//==============================================================================
template <typename T>
void kernel2 (T* a)
{
    const auto x0 = load (a, 0), x1 = load (a, 1);
    store (a, 0, x0 + x1);
    store (a, 1, x0 - x1);
}

template <typename T, bool backward>
void kernel4 (T* a)
{
    const auto x0 = load (a, 0), x1 = load (a, 1), x2 = load (a, 2), x3 = load (a, 3);
    const auto s02 = x0 + x2, d02 = x0 - x2, s13 = x1 + x3, d13 = x1 - x3;
    store (a, 0, s02 + s13);
    store (a, 2, s02 - s13);
    store (a, backward ? 3 : 1, plusI (d02, d13));
    store (a, backward ? 1 : 3, minusI (d02, d13));
}

// The 4-point plain step on four values: results in bit-reversed order.
template <typename T>
inline void step4 (Cx<T>& q0, Cx<T>& q1, Cx<T>& q2, Cx<T>& q3)
{
    const auto s02 = q0 + q2, d02 = q0 - q2, s13 = q1 + q3, d13 = q1 - q3;
    q0 = s02 + s13;
    q1 = s02 - s13;
    q2 = plusI (d02, d13);
    q3 = minusI (d02, d13);
}

// The 4-point rotated step (rho = e^(i pi/4)): results in bit-reversed order.
template <typename T>
inline void step4Rotated (Cx<T>& q0, Cx<T>& q1, Cx<T>& q2, Cx<T>& q3)
{
    const auto u = plusI (q0, q2), v = minusI (q0, q2);
    const auto up = rotate1of8 (plusI (q1, q3)), vp = rotate3of8 (minusI (q1, q3));
    q0 = u + up;
    q1 = u - up;
    q2 = v + vp;
    q3 = v - vp;
}

template <typename T>
void kernel8 (T* a)
{
    Cx<T> s[4], t[4];
    for (int j = 0; j < 4; ++j)
    {
        const auto x = load (a, j), y = load (a, j + 4);
        s[j] = x + y;
        t[j] = x - y;
    }

    const auto s02 = s[0] + s[2], d02 = s[0] - s[2], s13 = s[1] + s[3], d13 = s[1] - s[3];
    store (a, 0, s02 + s13);
    store (a, 1, s02 - s13);
    store (a, 2, plusI (d02, d13));
    store (a, 3, minusI (d02, d13));

    const auto u = plusI (t[0], t[2]), v = minusI (t[0], t[2]);
    const auto e = rotate1of8 (plusI (t[1], t[3])), f = rotate1of8 (minusI (t[1], t[3]));
    store (a, 4, u + e);
    store (a, 5, u - e);
    store (a, 6, plusI (v, f));
    store (a, 7, minusI (v, f));
}

template <typename T>
void kernel8Rotated (T* a)
{
    using K = Constants<T>;
    const auto x0 = load (a, 0), x1 = load (a, 1), x2 = load (a, 2), x3 = load (a, 3);
    const auto x4 = load (a, 4), x5 = load (a, 5), x6 = load (a, 6), x7 = load (a, 7);

    const auto o = plusI (x0, x4);
    const auto r = rotate1of8 (plusI (x2, x6));
    const auto u = rotate (plusI (x1, x5), K::cos8, K::sin8);
    const auto w = rotate (plusI (x3, x7), K::sin8, K::cos8);
    const auto op = minusI (x0, x4);
    const auto rp = rotate3of8 (minusI (x2, x6));
    const auto up = rotate (minusI (x1, x5), K::sin8, K::cos8);
    const auto wp = rotate (minusI (x3, x7), K::cos8, K::sin8);

    const auto sor = o + r, dor = o - r, suw = u + w, duw = u - w;
    store (a, 0, sor + suw);
    store (a, 1, sor - suw);
    store (a, 2, plusI (dor, duw));
    store (a, 3, minusI (dor, duw));

    const auto sorp = op + rp, dorp = op - rp, duwp = up - wp, suwp = up + wp;
    store (a, 4, sorp + duwp);
    store (a, 5, sorp - duwp);
    store (a, 6, plusI (dorp, suwp));
    store (a, 7, minusI (dorp, suwp));
}

template <typename T>
void kernel16 (T* a)
{
    using K = Constants<T>;
    Cx<T> x[16];
    for (int j = 0; j < 16; ++j)
        x[j] = load (a, j);

    // Plain split-radix step, W = e^(i pi/8): W^j for j = 0..3 and W^3j.
    for (int j = 0; j < 4; ++j)
    {
        const auto s = x[j] + x[j + 8], b = x[j] - x[j + 8];
        const auto c = x[j + 4] + x[j + 12], d = x[j + 4] - x[j + 12];
        x[j] = s + c;
        x[j + 4] = s - c;
        const auto bp = plusI (b, d), bm = minusI (b, d);
        switch (j)
        {
            case 0:
                x[8] = bp;
                x[12] = bm;
                break;
            case 1:
                x[9] = rotate (bp, K::cos8, K::sin8);
                x[13] = rotate (bm, K::sin8, K::cos8);
                break;
            case 2:
                x[10] = rotate1of8 (bp);
                x[14] = rotate3of8 (bm);
                break;
            default:
                x[11] = rotate (bp, K::sin8, K::cos8);
                x[15] = rotate (bm, -K::cos8, -K::sin8);
                break;
        }
    }

    step4 (x[0], x[1], x[2], x[3]);
    step4Rotated (x[4], x[5], x[6], x[7]);
    step4 (x[8], x[9], x[10], x[11]);
    step4 (x[12], x[13], x[14], x[15]);

    for (int j = 0; j < 16; ++j)
        store (a, j, x[j]);
}

template <typename T>
void kernel16Rotated (T* a)
{
    using K = Constants<T>;
    Cx<T> x[16];
    for (int j = 0; j < 16; ++j)
        x[j] = load (a, j);

    // Rotated split-radix step, rho = e^(i pi/16). For j = 0..3 the factors are rho^j, rho^(j+4),
    // rho^3j and rho^3(j+4), all angles being multiples of pi/16.
    for (int j = 0; j < 4; ++j)
    {
        const auto u = plusI (x[j], x[j + 8]), v = minusI (x[j], x[j + 8]);
        const auto up = plusI (x[j + 4], x[j + 12]), vp = minusI (x[j + 4], x[j + 12]);
        Cx<T> pu, pup, pv, pvp;
        switch (j)
        {
            case 0:
                pu = u;
                pup = rotate1of8 (up);
                pv = v;
                pvp = rotate3of8 (vp);
                break;
            case 1:
                pu = rotate (u, K::cos16, K::sin16);     // pi/16
                pup = rotate (up, K::sin316, K::cos316); // 5pi/16
                pv = rotate (v, K::cos316, K::sin316);   // 3pi/16
                pvp = rotate (vp, -K::cos16, K::sin16);  // 15pi/16
                break;
            case 2:
                pu = rotate (u, K::cos8, K::sin8);     // pi/8
                pup = rotate (up, K::sin8, K::cos8);   // 3pi/8
                pv = rotate (v, K::sin8, K::cos8);     // 3pi/8
                pvp = rotate (vp, -K::cos8, -K::sin8); // 9pi/8
                break;
            default:
                pu = rotate (u, K::cos316, K::sin316);     // 3pi/16
                pup = rotate (up, K::sin16, K::cos16);     // 7pi/16
                pv = rotate (v, -K::sin16, K::cos16);      // 9pi/16
                pvp = rotate (vp, -K::sin316, -K::cos316); // 21pi/16
                break;
        }
        x[j] = pu + pup;
        x[j + 4] = pu - pup;
        x[j + 8] = pv + pvp;
        x[j + 12] = pv - pvp;
    }

    step4 (x[0], x[1], x[2], x[3]);
    step4Rotated (x[4], x[5], x[6], x[7]);
    step4 (x[8], x[9], x[10], x[11]);
    step4Rotated (x[12], x[13], x[14], x[15]);

    for (int j = 0; j < 16; ++j)
        store (a, j, x[j]);
}

//==============================================================================
template <typename T>
void bitrev8 (T* a)
{
    swapValues (a, 1, 4);
    swapValues (a, 3, 6);
}

// New value k = old value bitrev((8 - k) mod 8): [0, 7, 3, 5, 1, 6, 2, 4].
template <typename T>
void bitrev8Neg (T* a)
{
    const auto x1 = load (a, 1), x2 = load (a, 2), x3 = load (a, 3);
    const auto x4 = load (a, 4), x5 = load (a, 5), x6 = load (a, 6), x7 = load (a, 7);
    store (a, 1, x7);
    store (a, 2, x3);
    store (a, 3, x5);
    store (a, 4, x1);
    store (a, 5, x6);
    store (a, 6, x2);
    store (a, 7, x4);
}

template <typename T>
void bitrev16 (T* a)
{
    swapValues (a, 1, 8);
    swapValues (a, 2, 4);
    swapValues (a, 3, 12);
    swapValues (a, 5, 10);
    swapValues (a, 7, 14);
    swapValues (a, 11, 13);
}

// New value k = old value bitrev((16 - k) mod 16).
template <typename T>
void bitrev16Neg (T* a)
{
    static constexpr int source[16] = { 0, 15, 7, 11, 3, 13, 5, 9, 1, 14, 6, 10, 2, 12, 4, 8 };
    Cx<T> x[16];
    for (int j = 0; j < 16; ++j)
        x[j] = load (a, j);
    for (int k = 1; k < 16; ++k)
        store (a, k, x[source[k]]);
}

// The reversed-carry increment: given the bit reversal of an index (topBit being the weight of its
// highest bit), returns the bit reversal of the next index.
inline int reversedIncrement (int reversed, int topBit)
{
    int bit = topBit;
    reversed ^= bit;
    while (reversed < bit && bit > 1)
    {
        bit >>= 1;
        reversed ^= bit;
    }
    return reversed;
}

// Bit reversal of the n/2 complex values. The index is split into two high bits,
// the middle bits and two low bits: one reversed-carry step over the middle bits serves the
// sixteen exchanges between the groups of its index and of its reversal.
template <typename T, bool conjugate>
void bitrevComplex (int n, T* a)
{
    const int count = n / 2;
    int bits = 0;
    while ((1 << bits) < count)
        ++bits;

    if (bits < 4)
    {
        // Too short to split: one reversed-carry walk over all values.
        int reversed = 0;
        for (int i = 0; i < count; ++i)
        {
            if (i > 0)
                reversed = reversedIncrement (reversed, count >> 1);
            if (conjugate && i <= reversed)
            {
                a[2 * i + 1] = -a[2 * i + 1];
                if (i < reversed)
                    a[2 * reversed + 1] = -a[2 * reversed + 1];
            }
            if (i < reversed)
                swapValues (a, i, reversed);
        }
        return;
    }

    const int middleBits = bits - 4;
    const int middleCount = 1 << middleBits;
    const int highStride = count / 4; // weight of the two high bits
    static constexpr int rev2[4] = { 0, 2, 1, 3 };

    auto exchange = [a] (int p, int q) {
        auto x = load (a, p), y = load (a, q);
        if constexpr (conjugate)
        {
            x.im = -x.im;
            y.im = -y.im;
        }
        store (a, p, y);
        store (a, q, x);
    };

    int reversed = 0;
    for (int i = 0; i < middleCount; ++i)
    {
        if (i > 0)
            reversed = reversedIncrement (reversed, middleCount >> 1);

        if (i > reversed)
            continue;

        const int baseI = 4 * i, baseJ = 4 * reversed;
        for (int h = 0; h < 4; ++h)
        {
            for (int l = 0; l < 4; ++l)
            {
                const int p = h * highStride + baseI + l;
                const int q = rev2[l] * highStride + baseJ + rev2[h];
                // Between two groups every value has its partner in the other group; inside a
                // self-reversed group each pair is met twice and some values stay in place.
                if (i < reversed || p < q)
                    exchange (p, q);
                else if (p == q && conjugate)
                    a[2 * p + 1] = -a[2 * p + 1];
            }
        }
    }
}

template <typename T>
void bitrevReal (int n, T* a)
{
    if (n < 4)
        return;

    std::swap (a[1], a[n / 2]);
    int reversed = 0;
    for (int i = 1; i < n; ++i)
    {
        reversed = reversedIncrement (reversed, n >> 1);
        if (i < reversed && i != 1)
            std::swap (a[i], a[reversed]);
    }
}
} // namespace tkfft
