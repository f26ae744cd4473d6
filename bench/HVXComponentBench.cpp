#include "BenchSupport.h"

#include "gui/foundation/HVXComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace
{
// Widgets with the frame callback on whose per-frame work is empty: what pacing itself costs.
struct IdleWidget final : HVXComponent
{
    IdleWidget() : HVXComponent (nullptr) {}
    void vBlankCallback() override { benchmark::ClobberMemory(); }
};

// A view of `count` widgets in one panel, as an editor holds them.
struct IdleTree
{
    explicit IdleTree (int count)
    {
        panel.setSize (746, 431);

        for (int i = 0; i < count; ++i)
        {
            auto& widget = *widgets.emplace_back (std::make_unique<IdleWidget>());
            widget.setBounds ((i * 37) % 700, (i * 23) % 400, 30, 20);
            panel.addAndMakeVisible (widget);
        }
    }

    juce::Component panel;
    std::vector<std::unique_ptr<IdleWidget>> widgets;
};
} // namespace

// One display refresh reaching every widget of an idle tree. With refreshes closer together than
// the frame interval no frame is due: the cost is one clock value, one interval read and one
// comparison per widget. Arguments: widgets, refresh period in microseconds.
static void BM_IdleComponentTreeRefresh (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    IdleTree tree ((int) state.range (0));
    const auto refreshMs = (double) state.range (1) / 1000.0;
    auto now = 1000.0;

    for (auto _ : state)
    {
        now += refreshMs;

        for (auto& widget : tree.widgets)
            widget->frameTick (now);
    }

    state.counters["ns_per_widget"] = benchmark::Counter ((double) state.iterations() * (double) tree.widgets.size(),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_IdleComponentTreeRefresh)
    ->ArgNames ({ "widgets", "refresh_us" })
    ->Args ({ 100, 1 })     // no frame due: skipped refreshes
    ->Args ({ 100, 16667 }) // a frame due at every refresh, with empty per-frame work
    ->Unit (benchmark::kNanosecond);
