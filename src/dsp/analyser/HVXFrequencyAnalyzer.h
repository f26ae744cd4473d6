#pragma once

#include "dsp/analyser/HVXAlignedAllocator.h"
#include "dsp/analyser/HVXAnalyzerFifo.h"
#include "dsp/analyser/HVXFFT.h"
#include "dsp/analyser/HVXSpectrumTilt.h"
#include "foundation/HVXProcessorAccess.h"

#include <juce_dsp/juce_dsp.h>
#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <memory>
#include <vector>

// Turns a stereo signal into a peak-held magnitude spectrum and hands it to the views that show it
// as a ready-made outline: a path in the view's own coordinates along a near-logarithmic frequency
// axis and a decibel axis.
//
// The audio thread pushes blocks into a lock-free ring (`pushSamples`); the analyser's own thread,
// "Analyzer", cuts the ring into overlapping frames, windows and transforms them, holds the peaks
// of their magnitudes, averages the bins of each pixel column of the view and builds the outline.
// The thread runs only while at least one view that asks for the spectrum last reported itself
// visible.
//
// Threads: `pushSamples` on the audio thread; `getSpectrumForView` and `readSpectrumPath` on the
// message thread; `setSampleRate`, `setFrequencyRange` and the decibel range by the owner before
// any view can reach the analyser.
class HVXFrequencyAnalyzer : public HVXProcessorAccess,
                             public juce::Thread
{
public:
    explicit HVXFrequencyAnalyzer (HVXProcessorInterface* processorInterface);
    ~HVXFrequencyAnalyzer() override;

    // Sets the rate of the samples that will be pushed, re-initialising the frame geometry, the
    // window, the transform and the groups when it differs, and empties the ring. Only while no
    // view has started the analysis. Rates whose frame would be shorter than the transform's
    // smallest size (below about 370 Hz) or longer than its largest are refused and change nothing.
    void setSampleRate (double newSampleRate);

    // Sets the frequencies at the view's left and right edges (Hz). The bins analysed end at the
    // first bin at or above the upper frequency; when their count changes, the bins are regrouped
    // and the held peaks start again from 0. A range that is not finite, negative or reversed is
    // refused and changes nothing.
    void setFrequencyRange (float lowerFrequency, float upperFrequency);

    // Message thread, once per frame of each view: registers the view (its address serves only as
    // its identity), adopts its local bounds when it is visible, and starts the analysis when any
    // registered view last reported itself visible, or stops it and empties the outline when none
    // did. A view must report itself not visible before it goes away, or the analysis keeps
    // running for it.
    void getSpectrumForView (void* view, juce::Rectangle<int> bounds, bool visible);

    // True while the analysis runs; the owner pushes samples only then.
    bool isActive() const noexcept { return active.load (std::memory_order_acquire); }

    // Audio thread: writes one block into the ring. The part of a block that does not fit is
    // dropped. No allocation, no lock, no wake-up of the analysis thread.
    void pushSamples (const float* left, const float* right, int numSamples) noexcept;

    // Message thread: calls `reader (path, top, height)` with the outline and the top and height of
    // the bounds it was built for (the extent of a view's vertical gradient) while the outline is
    // locked against the analysis thread, then marks the outline as seen.
    template <typename Reader>
    void readSpectrumPath (Reader&& reader)
    {
        const juce::ScopedLock lock (pathLock);
        reader (static_cast<const juce::Path&> (spectrumPath), viewBounds.getY(), viewBounds.getHeight());
        newSpectrumPath = false;
    }

    // True when the analysis built an outline that no view has read yet.
    bool hasNewSpectrumPath() const;

    double getSampleRate() const noexcept { return sampleRate; }
    int getWindowLength() const noexcept { return windowLength; }
    int getFftOrder() const noexcept { return fftOrder; }
    int getFftSize() const noexcept { return fftSize; }
    int getNumBins() const noexcept { return numBins.load (std::memory_order_relaxed); }

    // How long the analysis thread sleeps when no frame waits: one hop (the window length over the
    // overlap factor) at the current rate, in whole milliseconds, at least one.
    int getFrameIntervalMs() const noexcept;

    // The decibels at the bottom and top edges of the view until the owner, before the analysis
    // starts, writes its own.
    static constexpr float defaultMinDecibels = -80.0f;
    static constexpr float defaultMaxDecibels = 12.0f;
    float minDecibels = defaultMinDecibels;
    float maxDecibels = defaultMaxDecibels;

protected:
    // The thread body: analyses every frame that waits, then sleeps for one frame interval.
    void run() override;

    // Analyses one frame when a window of samples waits and answers whether it did. The thread
    // calls it; others may only while the thread is stopped.
    bool analyseNextFrame();

    // Copies of the bin groups and held peaks, taken under the lock that guards them.
    struct Groups
    {
        std::vector<float> positions;
        std::vector<int> binCounts;
        std::vector<float> pointYs; // y of each group's point in the last outline
    };

    Groups getGroups() const;
    std::vector<float> getPeakMagnitudes() const;
    HVXAnalyzerFifo& getFifo() noexcept { return *fifo; }

private:
    template <typename T>
    using AlignedVector = std::vector<T, HVXAlignedAllocator<T, 16>>;

    bool isSupportedSampleRate (double rate) const noexcept;
    void initialise();
    int binCountFor (float upperFrequency) const noexcept;
    void regroupBins();
    void computePointPositions();
    void buildOutline();
    void startAnalysis();
    void stopAnalysis();

    // The frame geometry until the first setSampleRate: a 4096-sample window at 48 kHz. The
    // window's duration (seconds) stays the same at every rate; its length follows the rate.
    static constexpr double defaultSampleRate = 48000.0;
    static constexpr int defaultWindowLength = 4096;
    static constexpr double windowDuration = defaultWindowLength / defaultSampleRate;
    static constexpr int defaultFftOrder = 12;
    static_assert (1 << defaultFftOrder == defaultWindowLength);

    double sampleRate = defaultSampleRate;
    int windowLength = defaultWindowLength;
    int fftOrder = defaultFftOrder;
    int fftSize = defaultWindowLength;
    int overlapFactor = 3;
    std::atomic<int> numBins { 2048 };
    int columnCount = 0;
    std::vector<float> groupPositions;
    std::vector<int> groupBinCounts;
    AlignedVector<float> groupLevels;
    std::unique_ptr<HVXFFT> fft;
    AlignedVector<float> peakMagnitudes;
    std::unique_ptr<juce::dsp::WindowingFunction<float>> window;
    std::unique_ptr<HVXAnalyzerFifo> fifo;
    juce::Path spectrumPath;
    std::atomic<bool> active { false };
    juce::HashMap<void*, bool> views;
    juce::Rectangle<float> viewBounds;
    bool newSpectrumPath = false;
    // The view's edges until the owner sets its range: the audible band.
    static constexpr float defaultMinFrequency = 20.0f;
    static constexpr float defaultMaxFrequency = 22000.0f;
    float minFrequency = defaultMinFrequency;
    float maxFrequency = defaultMaxFrequency;
    HVXSpectrumTilt tilt;
    juce::CriticalSection pathLock;
    juce::CriticalSection binLock;
    juce::WaitableEvent threadStarted;

    // The outline under construction, built under binLock and swapped in under pathLock, so that
    // a painting view waits only for the swap; the square-cornered form it is rounded from.
    juce::Path outlineUnderConstruction;
    juce::Path squareOutline;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HVXFrequencyAnalyzer)
};
