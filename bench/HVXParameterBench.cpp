#include "BackgroundMessageThread.h"
#include "foundation/HVXSharedVocabulary.h"
#include "params/HVXParameter.h"
#include "params/HVXParameterCustomCurve_Hz.h"
#include "params/HVXTextToValue_Hz.h"
#include "params/HVXTextToValue_Percent.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
HVXParameterSpec frequencySpec()
{
    HVXParameterMapping mapping;
    mapping.conversionType = ConverterTypeIds::hz;
    mapping.declaredRange = { 20.0f, 20000.0f, 0.0f, 3.0f };
    mapping.defaultValue = 2500.0f;
    mapping.normalisableRange = HVXParameterCustomCurve_Hz().createRange (20.0, 20000.0);
    mapping.setConverter (createConverterFunctor<HVXTextToValue_Hz> (mapping.normalisableRange));

    HVXParameterSpec spec;
    spec.parameterId = "HVXVarnelFilterNode_Main_Cutoff";
    spec.hostVisibleName = "Cutoff";
    spec.mappings.push_back (mapping);
    return spec;
}

HVXParameterSpec percentSpec()
{
    HVXParameterMapping mapping;
    mapping.conversionType = "Percent";
    mapping.normalisableRange = juce::NormalisableRange<double> (-1.0, 1.0);
    mapping.setConverter (createConverterFunctor<HVXTextToValue_Percent> (mapping.normalisableRange));

    HVXParameterSpec spec;
    spec.parameterId = "HVXVarnelFilterNode_Main_Spread";
    spec.hostVisibleName = "Spread";
    spec.mappings.push_back (mapping);
    return spec;
}

struct CountingListener : HVXParameter::Listener
{
    void valueChanged (const juce::String&) override { ++count; }
    std::atomic<int> count { 0 };
};

using varnel::bench::BackgroundMessageThread;

} // namespace

// Host automation of all eleven parameters in one block, from the audio thread: eleven setValue
// calls, each queueing a notification that the message thread delivers. The wait for the delivery
// is not timed (only the calls are), so every block finds the queues drained, as between real audio blocks.
static void BM_ParameterAutomationBlockFromAudioThread (benchmark::State& state)
{
    BackgroundMessageThread messageThread;
    std::vector<std::unique_ptr<HVXParameter>> parameters;

    for (int i = 0; i < 11; ++i)
    {
        parameters.push_back (std::make_unique<HVXParameter> (nullptr, i % 3 == 0 ? frequencySpec() : percentSpec(), i));
        parameters.back()->getRamp().reset (44100.0, 512.0 / 44100.0);
    }

    CountingListener listener;
    std::atomic<bool> added { false };
    juce::MessageManager::callAsync ([&] { for (auto& p : parameters) p->addListener (&listener); added = true; });
    while (! added)
        std::this_thread::yield();

    auto value = 0.0f;
    auto expected = 0;

    for (auto _ : state)
    {
        value = value > 0.99f ? 0.0f : value + 0.001f;

        const auto start = std::chrono::steady_clock::now();

        for (auto& p : parameters)
            p->setValue (value);

        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime (std::chrono::duration<double> (end - start).count());

        expected += 11;
        while (listener.count.load() < expected)
            std::this_thread::yield();
    }

    state.SetItemsProcessed (state.iterations() * 11);

    std::atomic<bool> removed { false };
    juce::MessageManager::callAsync ([&] { for (auto& p : parameters) p->removeListener (&listener); removed = true; });
    while (! removed)
        std::this_thread::yield();
}
BENCHMARK (BM_ParameterAutomationBlockFromAudioThread)->UseManualTime();

// The node's per-block read of its eleven parameters while every ramp runs: one ramp advance and one
// conversion to the plain value each.
static void BM_ParameterBlockRead (benchmark::State& state)
{
    std::vector<std::unique_ptr<HVXParameter>> parameters;

    for (int i = 0; i < 11; ++i)
    {
        parameters.push_back (std::make_unique<HVXParameter> (nullptr, i % 3 == 0 ? frequencySpec() : percentSpec(), i));
        parameters.back()->getRamp().reset (44100.0, 40000.0); // a ramp that outlasts the run
        parameters.back()->getRamp().setTargetValue (0.9f);
    }

    for (auto _ : state)
        for (auto& p : parameters)
            benchmark::DoNotOptimize (p->getSmoothedValue (64));

    state.SetItemsProcessed (state.iterations() * 11);
}
BENCHMARK (BM_ParameterBlockRead);
