/*
 * Maps a scalar type to the FFT package's functions for that precision, so a test written once
 * runs for both. A macro stamps out one specialization of Fft per precision, and each member is a
 * compile-time pointer set from the package function of the matching name. Typed tests take
 * Fft<TypeParam> and call through those pointers, while Precisions is the type list they pass to
 * TYPED_TEST_SUITE. The specializations and that list have to cover the same types.
 */
#pragma once

// The FFT package's two precisions behind one name, for typed tests.

#include "toolkit/fft/fft.h"

#include <gtest/gtest.h>

namespace toolkit_test
{
// Left undefined on purpose of the lookup: a type with no specialization fails to compile instead
// of falling back to some other precision.
template <typename T>
struct Fft;

// Token pasting appends s to every base name, so with s = _f the first member becomes
// fft_kernel2_f. Since auto takes each pointer's type from the function's declaration, no
// signature is repeated here. A function that lacks one of the two suffixes stops the build.
#define TOOLKIT_TEST_FFT_FUNCTIONS(T, s)                                \
 template <>                                                            \
 struct Fft<T>                                                          \
 {                                                                      \
  static constexpr auto kernel2 = fft_kernel2##s;                       \
  static constexpr auto kernel4 = fft_kernel4##s;                       \
  static constexpr auto kernel4Back = fft_kernel4_back##s;              \
  static constexpr auto kernel8 = fft_kernel8##s;                       \
  static constexpr auto kernel8Rotated = fft_kernel8_rotated##s;        \
  static constexpr auto kernel16 = fft_kernel16##s;                     \
  static constexpr auto kernel16Rotated = fft_kernel16_rotated##s;      \
  static constexpr auto bitrev8 = fft_bitrev8##s;                       \
  static constexpr auto bitrev8Neg = fft_bitrev8_neg##s;                \
  static constexpr auto bitrev16 = fft_bitrev16##s;                     \
  static constexpr auto bitrev16Neg = fft_bitrev16_neg##s;              \
  static constexpr auto bitrev = fft_bitrev##s;                         \
  static constexpr auto bitrevConj = fft_bitrev_conj##s;                \
  static constexpr auto bitrevReal = fft_bitrev_real##s;                \
  static constexpr auto complex = fft_complex##s;                       \
  static constexpr auto complexForward = fft_complex_forward##s;        \
  static constexpr auto complexBackward = fft_complex_backward##s;      \
  static constexpr auto stage = fft_stage##s;                           \
  static constexpr auto stageRotated = fft_stage_rotated##s;            \
  static constexpr auto stageConj = fft_stage_conj##s;                  \
  static constexpr auto quad = fft_quad##s;                             \
  static constexpr auto leaf = fft_leaf##s;                             \
  static constexpr auto tree = fft_tree##s;                             \
  static constexpr auto recursive = fft_recursive##s;                   \
  static constexpr auto real = fft_real##s;                             \
  static constexpr auto realForwardSplit = fft_real_forward_split##s;   \
  static constexpr auto realBackwardSplit = fft_real_backward_split##s; \
  static constexpr auto dct = fft_dct##s;                               \
  static constexpr auto dst = fft_dst##s;                               \
  static constexpr auto dctTwiddle = fft_dct_twiddle##s;                \
  static constexpr auto dstTwiddle = fft_dst_twiddle##s;                \
  static constexpr auto dctSmall = fft_dct_small##s;                    \
  static constexpr auto dstSmall = fft_dst_small##s;                    \
  static constexpr auto cos1 = fft_cos1##s;                             \
  static constexpr auto sin1 = fft_sin1##s;                             \
 };

// A type added to Precisions needs its own line here, before the macro is undefined.
TOOLKIT_TEST_FFT_FUNCTIONS (float, _f)
TOOLKIT_TEST_FFT_FUNCTIONS (double, _d)

#undef TOOLKIT_TEST_FFT_FUNCTIONS

using Precisions = ::testing::Types<float, double>;
} // namespace toolkit_test
