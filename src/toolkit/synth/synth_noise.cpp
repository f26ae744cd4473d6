/*
 * Fills a block with uniform noise and, when pink is on, filters it in place through three states
 * that carry over between blocks.
 */
#include "toolkit/synth/synth.h"
#include "toolkit/synth/synth_common.h"
#include "toolkit/vector/vector.h"

NoiseSource* synth_noise_init (NoiseSource* ns)
{
    ns->pink = 0;
    ns->s1 = ns->s2 = ns->s3 = 0.0f;
    return ns;
}

void synth_noise_set_pink (NoiseSource* ns, int on)
{
    ns->pink = on > 0 ? 1 : 0;
}

void synth_noise_render (NoiseSource* ns, float* out, int n)
{
    vec_noise_uniform_f (out, n);
    if (ns->pink == 1 && n > 0)
        synth::pinkFilter (out, n, ns->s1, ns->s2, ns->s3);
}
