#include "BenchSupport.h"

#include "gui/foundation/HVXShadowRenderer.h"
#include "gui/foundation/HVXStackBlur.h"

#include <juce_graphics/juce_graphics.h>

// The stack blur over a mask of the editor's size at scale 2 (1492 by 862), and over smaller masks,
// at several radii: the time per pixel should not grow with the radius. Arguments: width, height,
// radius.
static void BM_StackBlur (benchmark::State& state)
{
    const auto width = (int) state.range (0);
    const auto height = (int) state.range (1);
    const auto radius = (int) state.range (2);

    juce::Image mask (juce::Image::SingleChannel, width, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g (mask);
        g.setColour (juce::Colours::white);
        g.fillRoundedRectangle (mask.getBounds().reduced (width / 8, height / 8).toFloat(), 12.0f);
    }

    for (auto _ : state)
    {
        hvx::applyStackBlur (mask, radius);
        benchmark::ClobberMemory();
    }

    state.counters["ns_per_pixel"] = benchmark::Counter ((double) state.iterations() * width * height,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_StackBlur)
    ->ArgNames ({ "w", "h", "r" })
    ->Args ({ 1492, 862, 2 })
    ->Args ({ 1492, 862, 11 })
    ->Args ({ 1492, 862, 32 })
    ->Args ({ 1492, 862, 254 })
    ->Args ({ 64, 64, 11 })
    ->Args ({ 256, 256, 11 })
    ->Args ({ 1024, 256, 32 })
    ->Unit (benchmark::kMicrosecond);

// A shadow of a 140 by 80 rounded rectangle: drawing the cached picture against rebuilding it.
// Arguments: style, rebuild every time.
static void BM_ShadowRender (benchmark::State& state)
{
    const auto style = (int) state.range (0);
    const auto rebuild = state.range (1) != 0;

    juce::Image target (juce::Image::ARGB, 180, 120, true, juce::SoftwareImageType());
    juce::Graphics g (target);
    juce::Path shape;
    shape.addRoundedRectangle (0.0f, 0.0f, 140.0f, 80.0f, 8.0f);

    HVXShadowRenderer renderer;
    renderer.setStyle (style);
    renderer.marginX = renderer.marginY = 20;

    for (auto _ : state)
    {
        if (rebuild)
            renderer.cacheValid = false;

        renderer.render (g, target.getBounds(), shape);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_ShadowRender)
    ->ArgNames ({ "style", "rebuild" })
    ->Args ({ 10, 0 })
    ->Args ({ 10, 1 })
    ->Args ({ 8, 1 })
    ->Args ({ 23, 1 })
    ->Unit (benchmark::kMicrosecond);
