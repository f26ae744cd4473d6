#pragma once

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

// SSE2 is the baseline of every x86-64 build (Linux and MinGW alike): its square-root instructions
// serve the lanes' square root.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__SSE2__)
 #include <emmintrin.h>
 #define HVX_LANES_HAVE_SSE2_SQRT 1
#else
 #define HVX_LANES_HAVE_SSE2_SQRT 0
#endif

// N values of type T that go through arithmetic side by side: the engine designs the coefficients
// of many frames (or many stages) at once with it.
//
// Every operation is the IEEE operation of one T applied to each lane, in the order the code is
// written, so a formula evaluated in lanes gives bit for bit what the same formula gives on one T
// (the build compiles the engine with floating-point contraction off, so no multiply-add is fused
// behind the formulas' backs). With GCC or Clang the lanes are the compiler's vector extension,
// which becomes SSE2 (or wider) instructions on x86 and NEON on ARM; any other compiler gets a
// plain array and loops with the same results.
template <typename T, int N>
struct HVXLanes
{
    static constexpr int size = N;

#if defined(__GNUC__) || defined(__clang__)
    typedef T Vector __attribute__ ((vector_size (sizeof (T) * N)));
    Vector v;

    HVXLanes() noexcept = default;
    HVXLanes (T x) noexcept { v = Vector {} + x; }

    // Two lanes from two values, in registers (no trip through memory).
    static HVXLanes of (T first, T second) noexcept
    {
        static_assert (N == 2, "two values fill two lanes");
        return from (Vector { first, second });
    }

    static HVXLanes load (const T* source) noexcept
    {
        HVXLanes r;
        std::memcpy (&r.v, source, sizeof (Vector));
        return r;
    }

    void store (T* destination) const noexcept { std::memcpy (destination, &v, sizeof (Vector)); }
    T operator[] (int lane) const noexcept { return v[lane]; }

    friend HVXLanes operator+ (HVXLanes a, HVXLanes b) noexcept { return from (a.v + b.v); }
    friend HVXLanes operator- (HVXLanes a, HVXLanes b) noexcept { return from (a.v - b.v); }
    friend HVXLanes operator* (HVXLanes a, HVXLanes b) noexcept { return from (a.v * b.v); }
    friend HVXLanes operator/ (HVXLanes a, HVXLanes b) noexcept { return from (a.v / b.v); }
    friend HVXLanes operator- (HVXLanes a) noexcept { return from (-a.v); }

    // Lane by lane: x where x > limit, else limit (so a NaN lane ends at the limit).
    friend HVXLanes atLeast (HVXLanes x, HVXLanes limit) noexcept { return from (x.v > limit.v ? x.v : limit.v); }

    // Lane by lane: whenTrue where a > b (a >= b), else whenFalse; a NaN lane compares false.
    friend HVXLanes ifGreater (HVXLanes a, HVXLanes b, HVXLanes whenTrue, HVXLanes whenFalse) noexcept
    {
        return from (a.v > b.v ? whenTrue.v : whenFalse.v);
    }

    friend HVXLanes ifGreaterOrEqual (HVXLanes a, HVXLanes b, HVXLanes whenTrue, HVXLanes whenFalse) noexcept
    {
        return from (a.v >= b.v ? whenTrue.v : whenFalse.v);
    }

    // Each lane converted to U, as a cast of one T to U converts it.
    template <typename U>
    HVXLanes<U, N> convertTo() const noexcept
    {
        HVXLanes<U, N> r;
        r.v = __builtin_convertvector(v, typename HVXLanes<U, N>::Vector);
        return r;
    }

private:
    static HVXLanes from (Vector x) noexcept
    {
        HVXLanes r;
        r.v = x;
        return r;
    }

public:
#else
    T v[N];

    HVXLanes() noexcept = default;
    HVXLanes (T x) noexcept
    {
        for (auto& lane : v)
            lane = x;
    }

    static HVXLanes of (T first, T second) noexcept
    {
        static_assert (N == 2, "two values fill two lanes");
        HVXLanes r;
        r.v[0] = first;
        r.v[1] = second;
        return r;
    }

    static HVXLanes load (const T* source) noexcept
    {
        HVXLanes r;
        std::memcpy (r.v, source, sizeof (r.v));
        return r;
    }

    void store (T* destination) const noexcept { std::memcpy (destination, v, sizeof (v)); }
    T operator[] (int lane) const noexcept { return v[lane]; }

    template <typename Op>
    static HVXLanes map (HVXLanes a, HVXLanes b, Op op) noexcept
    {
        HVXLanes r;
        for (int i = 0; i < N; ++i)
            r.v[i] = op (a.v[i], b.v[i]);
        return r;
    }

    friend HVXLanes operator+ (HVXLanes a, HVXLanes b) noexcept
    {
        return map (a, b, [] (T x, T y) { return x + y; });
    }
    friend HVXLanes operator- (HVXLanes a, HVXLanes b) noexcept
    {
        return map (a, b, [] (T x, T y) { return x - y; });
    }
    friend HVXLanes operator* (HVXLanes a, HVXLanes b) noexcept
    {
        return map (a, b, [] (T x, T y) { return x * y; });
    }
    friend HVXLanes operator/ (HVXLanes a, HVXLanes b) noexcept
    {
        return map (a, b, [] (T x, T y) { return x / y; });
    }
    friend HVXLanes operator- (HVXLanes a) noexcept
    {
        return map (a, a, [] (T x, T) { return -x; });
    }
    friend HVXLanes atLeast (HVXLanes x, HVXLanes limit) noexcept
    {
        return map (x, limit, [] (T a, T b) { return a > b ? a : b; });
    }

    friend HVXLanes ifGreater (HVXLanes a, HVXLanes b, HVXLanes whenTrue, HVXLanes whenFalse) noexcept
    {
        HVXLanes r;
        for (int i = 0; i < N; ++i)
            r.v[i] = a.v[i] > b.v[i] ? whenTrue.v[i] : whenFalse.v[i];
        return r;
    }

    friend HVXLanes ifGreaterOrEqual (HVXLanes a, HVXLanes b, HVXLanes whenTrue, HVXLanes whenFalse) noexcept
    {
        HVXLanes r;
        for (int i = 0; i < N; ++i)
            r.v[i] = a.v[i] >= b.v[i] ? whenTrue.v[i] : whenFalse.v[i];
        return r;
    }

    template <typename U>
    HVXLanes<U, N> convertTo() const noexcept
    {
        HVXLanes<U, N> r;
        for (int i = 0; i < N; ++i)
            r.v[i] = (U) v[i];
        return r;
    }
#endif

    // Correctly rounded in every lane, as std::sqrt is. IEEE square root is correctly rounded, so
    // the processor's vector instruction gives the bits the maths library gives, without the
    // library's store, errno check and reload for every lane (and a root nobody reads can be
    // dropped, which a call that may set errno cannot).
    friend HVXLanes sqrt (HVXLanes x) noexcept
    {
#if HVX_LANES_HAVE_SSE2_SQRT
        if constexpr ((std::is_same_v<T, double> || std::is_same_v<T, float>) &&sizeof (x.v) % sseBytes == 0)
        {
            // 16 bytes at a time: the baseline's instruction, also inside a wide kernel.
            HVXLanes r;
            auto* const out = reinterpret_cast<unsigned char*> (&r.v);
            const auto* const in = reinterpret_cast<const unsigned char*> (&x.v);

            for (std::size_t offset = 0; offset < sizeof (x.v); offset += sseBytes)
                sqrtOf16Bytes<T> (in + offset, out + offset);

            return r;
        }
        else
#endif
        {
            T lanes[N];
            x.store (lanes);

            for (auto& lane : lanes)
                lane = std::sqrt (lane);

            return load (lanes);
        }
    }

private:
#if HVX_LANES_HAVE_SSE2_SQRT
    static constexpr std::size_t sseBytes = 16;

    template <typename U>
    static void sqrtOf16Bytes (const unsigned char* in, unsigned char* out) noexcept
    {
        if constexpr (std::is_same_v<U, double>)
        {
            __m128d chunk;
            std::memcpy (&chunk, in, sseBytes);
            chunk = _mm_sqrt_pd (chunk);
            std::memcpy (out, &chunk, sseBytes);
        }
        else
        {
            __m128 chunk;
            std::memcpy (&chunk, in, sseBytes);
            chunk = _mm_sqrt_ps (chunk);
            std::memcpy (out, &chunk, sseBytes);
        }
    }
#endif
};

// Wider lanes where the processor has them: a kernel compiled twice, once for the build's baseline
// (16-byte lanes, SSE2 on x86-64) and once with HVX_LANES_WIDE_TARGET (32-byte lanes, AVX2), picks
// the wide one when hvxWideLanesAvailable() says the processor runs it. Both give the same numbers:
// AVX2 has the same IEEE operations, and without FMA in the target nothing can be fused.
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
 #define HVX_LANES_HAVE_WIDE_TARGET 1
 #define HVX_LANES_WIDE_TARGET __attribute__ ((target ("avx2")))

// Asked once while the library loads, so the audio thread only reads a flag. Tests switch the wide
// lanes off to run the baseline kernels on a processor that has both.
inline std::atomic<bool> hvxWideLanesEnabled { [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
}() };

inline bool hvxWideLanesAvailable() noexcept { return hvxWideLanesEnabled.load (std::memory_order_relaxed); }
#else
 #define HVX_LANES_HAVE_WIDE_TARGET 0
 #define HVX_LANES_WIDE_TARGET

inline std::atomic<bool> hvxWideLanesEnabled { false };

inline bool hvxWideLanesAvailable() noexcept { return false; }
#endif
