/*
 * Runs the first-kind transforms in place; the cosine needs n + 1 values, a[0..n], the sine n.
 */
#include "toolkit/fft/fft.h"
#include "toolkit/fft/fft_real_impl.h"

using namespace tkfft;

void fft_cos1_f (int n, float* a) { cosineFirstKind (n, a); }
void fft_cos1_d (int n, double* a) { cosineFirstKind (n, a); }
void fft_sin1_f (int n, float* a) { sineFirstKind (n, a); }
void fft_sin1_d (int n, double* a) { sineFirstKind (n, a); }
