/*
 * Turns buffered stereo samples into a decaying peak spectrum on a background thread and shapes it
 * into an outline for painting. A frame goes from the ring through window, transform, magnitudes
 * and tilt without a lock, then through peak hold, column averages and path building under
 * binLock, and is swapped into spectrumPath under pathLock. Visibility reports from the views
 * start and stop the thread. initialise replaces objects that the frame loop uses unlocked, so the
 * rate may change only while the thread is stopped. Where both locks are held, binLock is taken
 * first.
 */
#include "dsp/analyser/HVXFrequencyAnalyzer.h"

#include "dsp/HVXFilterConstants.h"
#include "dsp/analyser/HVXSpectrumVectorOps.h"

#include <cmath>

namespace
{
// Applied once per frame, not per second: a peak with nothing new above it drops about 3.1 dB each
// frame and stands at 0.343 of its height after three.
constexpr float peakDecayPerFrame = 0.7f;
// Levels are clamped this far beyond the view's edges, so the flat run of a clamped curve lies
// outside the visible area.
constexpr float decibelMargin = 6.0f;
constexpr int stopTimeoutMilliseconds = 1000;

int roundHalfAwayFromZero (double value) noexcept
{
    return (int) std::round (value);
}

// Finds the smallest order whose power of two holds the length: 3763 and 4096 both give 12, 4097
// gives 13.
int nextPowerOfTwoOrder (int length) noexcept
{
    int order = 0;

    while ((1 << order) < length)
        ++order;

    return order;
}
} // namespace

HVXFrequencyAnalyzer::HVXFrequencyAnalyzer (HVXProcessorInterface* processorInterface)
    : HVXProcessorAccess (processorInterface),
      juce::Thread ("Analyzer")
{
    // Builds everything for the default rate, so the ring, window and transform exist even if
    // setSampleRate is never called.
    initialise();
}

HVXFrequencyAnalyzer::~HVXFrequencyAnalyzer()
{
    // Cleared first so that an owner testing isActive stops pushing; the thread must then end
    // before the members it uses are destroyed.
    active.store (false, std::memory_order_release);
    stopThread (stopTimeoutMilliseconds);
}

bool HVXFrequencyAnalyzer::isSupportedSampleRate (double rate) const noexcept
{
    if (! (std::isfinite (rate) && rate > 0.0))
        return false;

    // The cap keeps the product within int range before the cast, however large the rate is.
    const auto length = roundHalfAwayFromZero (juce::jmin (rate * windowDuration, 1.0e9));
    return length >= (1 << HVXFFT::minimumOrder) && length <= (1 << HVXFFT::maximumOrder);
}

void HVXFrequencyAnalyzer::setSampleRate (double newSampleRate)
{
    // The ring, the transform and the groups are replaced here: the thread must not be running.
    jassert (! isThreadRunning());

    if (! isSupportedSampleRate (newSampleRate))
    {
        jassertfalse;
        return;
    }

    if (newSampleRate != sampleRate)
    {
        // initialise reads sampleRate, so the member changes first. Putting the old value back
        // after a failure lets a retry with the same rate run initialise again instead of passing
        // for unchanged.
        const auto previousRate = sampleRate;
        sampleRate = newSampleRate;

        try
        {
            initialise();
        }
        catch (...)
        {
            sampleRate = previousRate;
            throw;
        }
    }

    tilt.update (tilt.getSlope(), tilt.getPivotFrequency(), sampleRate);
    fifo->reset();
}

void HVXFrequencyAnalyzer::initialise()
{
    // The window keeps its duration and the transform takes the next power of two: 44100 Hz gives
    // 3763 samples and a transform of 4096, 96000 Hz gives 8192 for both.
    const auto newWindowLength = roundHalfAwayFromZero (sampleRate * windowDuration);
    const auto newOrder = nextPowerOfTwoOrder (newWindowLength);
    const auto newFftSize = 1 << newOrder;

    // Everything that can fail is made before anything is replaced.
    auto newFifo = std::make_unique<HVXAnalyzerFifo> (overlapFactor, newWindowLength, newFftSize);
    auto newWindow = std::make_unique<juce::dsp::WindowingFunction<float>> ((size_t) newWindowLength,
                                                                            juce::dsp::WindowingFunction<float>::hann,
                                                                            true);
    auto newFft = std::make_unique<HVXFFT> (newOrder);

    windowLength = newWindowLength;
    fftOrder = newOrder;
    fftSize = newFftSize;
    fifo = std::move (newFifo);
    window = std::move (newWindow);
    fft = std::move (newFft);

    // Covers DC up to and including Nyquist, 2049 bins for a transform of 4096. The size goes
    // first because update builds the table to it.
    tilt.setTableSize (fftSize / 2 + 1);
    tilt.update (tilt.getSlope(), tilt.getPivotFrequency(), sampleRate);

    const juce::ScopedLock lock (binLock);
    // Stored before regroupBins, which reads it; the peaks then get the same length, one per bin.
    numBins.store (binCountFor (maxFrequency), std::memory_order_relaxed);
    regroupBins();
    peakMagnitudes.assign ((size_t) numBins.load (std::memory_order_relaxed), 0.0f);
}

int HVXFrequencyAnalyzer::binCountFor (float upperFrequency) const noexcept
{
    // At the defaults a bin is 11.72 Hz wide, so 22000 Hz gives 1877.3, rounded up to 1878 bins,
    // the last of them at about 21996 Hz. The limit of fftSize / 2 leaves out the Nyquist bin.
    const auto binWidth = (float) (sampleRate / fftSize);
    const auto binsToUpper = std::ceil (upperFrequency / binWidth);

    return juce::jlimit (0, fftSize / 2, (int) binsToUpper);
}

void HVXFrequencyAnalyzer::setFrequencyRange (float lowerFrequency, float upperFrequency)
{
    if (! (std::isfinite (lowerFrequency) && std::isfinite (upperFrequency)
           && lowerFrequency >= 0.0f && upperFrequency >= lowerFrequency))
    {
        jassertfalse;
        return;
    }

    const juce::ScopedLock lock (binLock);
    minFrequency = lowerFrequency;
    maxFrequency = upperFrequency;

    const auto newBinCount = binCountFor (maxFrequency);

    if (newBinCount != numBins.load (std::memory_order_relaxed))
    {
        numBins.store (newBinCount, std::memory_order_relaxed);
        regroupBins();
        peakMagnitudes.assign ((size_t) newBinCount, 0.0f);
    }
}

// Merges neighbouring bins that land on the same pixel column into one group. The caller holds
// binLock, as the analysis thread reads these arrays.
void HVXFrequencyAnalyzer::regroupBins()
{
    const auto width = viewBounds.getWidth();
    const auto bins = numBins.load (std::memory_order_relaxed);
    const auto span = (double) maxFrequency - (double) minFrequency;

    columnCount = juce::roundToInt (width);
    groupPositions.clear();
    groupBinCounts.clear();
    groupPositions.reserve ((size_t) juce::jmax (0, columnCount));
    groupBinCounts.reserve ((size_t) juce::jmax (0, columnCount));

    // No column is negative for a view of ordinary width, so the first bin opens a group and
    // back() never meets an empty vector.
    int previousColumn = -1;

    for (int i = 0; i < bins; ++i)
    {
        const auto frequency = (double) i * sampleRate / (double) fftSize;
        // Bins below the lower edge are clamped onto it and join group 0. With the defaults and a
        // width of 1000, bins 0 and 1 land at 0 and bin 2 (23.4 Hz) at about 21.
        const auto clamped = juce::jlimit ((double) minFrequency, (double) maxFrequency, frequency);

        // An empty range puts every bin at one edge or the other.
        const auto proportion = span > 0.0 ? (clamped - (double) minFrequency) / span
                                           : (frequency > (double) minFrequency ? 1.0 : 0.0);

        // Close to a logarithmic axis over three decades, yet exactly 0 at the lower edge.
        const auto position = (float) ((double) width * std::log10 (1.0 + 999.0 * proportion) / 3.0);
        const auto column = juce::roundToInt (position);

        // Positions never fall as the bin index rises, so comparing with the previous column is
        // enough. A group keeps the position of its first bin, and the groups cover the bins in
        // order without gaps.
        if (column == previousColumn)
        {
            ++groupBinCounts.back();
        }
        else
        {
            groupPositions.push_back (position);
            groupBinCounts.push_back (1);
            previousColumn = column;
        }
    }

    // Kept as long as groupPositions, because the loops over groups take their count from here and
    // index the other arrays with it.
    groupLevels.resize (groupPositions.size(), 0.0f);
}

void HVXFrequencyAnalyzer::getSpectrumForView (void* view, juce::Rectangle<int> bounds, bool visible)
{
    if (visible)
    {
        // Bounds are shared by all views: the last visible one to report sets them, while a hidden
        // view's bounds are ignored. The lock ends with this block, before the thread may be
        // stopped.
        const juce::ScopedLock lock (binLock);
        const auto newBounds = bounds.toFloat();

        if (newBounds != viewBounds)
        {
            viewBounds = newBounds;
            regroupBins();
        }
    }

    views.set (view, visible);

    auto anyVisible = false;

    for (juce::HashMap<void*, bool>::Iterator entry (views); entry.next();)
        anyVisible = anyVisible || entry.getValue();

    // Both locks are free here: the thread may need them to finish its frame before it stops.
    if (anyVisible && ! isActive())
        startAnalysis();
    else if (! anyVisible && isActive())
        stopAnalysis();
}

void HVXFrequencyAnalyzer::startAnalysis()
{
    // The audio thread pushes only once `active` is set, so the ring is reset before.
    fifo->reset();
    active.store (true, std::memory_order_release);

    // Wait until the thread is inside `run`: JUCE calls `run` through the object's virtual table,
    // which must not be read while a destructor that might follow at once is rewriting it.
    if (startThread (juce::Thread::Priority::normal))
        threadStarted.wait (stopTimeoutMilliseconds);
}

void HVXFrequencyAnalyzer::stopAnalysis()
{
    // Ends pushing before the thread is joined.
    active.store (false, std::memory_order_release);
    stopThread (stopTimeoutMilliseconds);

    // Cleared only after the thread has ended, or a frame still in progress could swap its outline
    // back in.
    const juce::ScopedLock lock (pathLock);
    spectrumPath.clear();
}

void HVXFrequencyAnalyzer::pushSamples (const float* left, const float* right, int numSamples) noexcept
{
    // Reads the ring's pointer without a lock, so no push may overlap setSampleRate, which
    // replaces the ring.
    fifo->pushSamples (left, right, numSamples);
}

bool HVXFrequencyAnalyzer::hasNewSpectrumPath() const
{
    const juce::ScopedLock lock (pathLock);
    return newSpectrumPath;
}

void HVXFrequencyAnalyzer::run()
{
    // The event resets itself once a wait has taken it, so each start waits for a signal of its
    // own.
    threadStarted.signal();

    // The audio thread does not wake this thread (that would take a lock and enter the kernel on
    // the audio thread): it looks at the ring once per hop, the time in which one new frame's
    // worth of samples arrives, and catches up on every frame that waits. stopThread still wakes
    // it at once.
    const auto interval = getFrameIntervalMs();

    // Sleeps only when no frame waits, so a backlog is worked off without pauses, yet the exit
    // request is still checked between frames.
    while (! threadShouldExit())
        if (! analyseNextFrame())
            wait (interval);
}

int HVXFrequencyAnalyzer::getFrameIntervalMs() const noexcept
{
    // Frames start a whole number of samples apart.
    const int hopSamples = windowLength / overlapFactor;
    const auto hopSeconds = (double) hopSamples / sampleRate;
    // With the defaults a hop is 1365 samples or 28.4 ms, cut to 28. The minimum of 1 keeps very
    // short hops from turning the wait into a busy loop.
    return juce::jmax (1, (int) (hopSeconds * HVXFilterConstants::millisecondsPerSecond));
}

bool HVXFrequencyAnalyzer::analyseNextFrame()
{
    if (! fifo->readNextFrame())
        return false;

    auto& work = fifo->getWork();
    // Read once so that both channels cover the same bins. The count may change before binLock is
    // taken below, which is why holdPeaks is limited to the shorter of the two lengths.
    const auto bins = numBins.load (std::memory_order_relaxed);

    for (int channel = 0; channel < 2; ++channel)
    {
        auto* data = work.getWritePointer (channel);
        // The work buffer is transformed in place: samples become interleaved complex bins, then
        // magnitudes in its first `bins` entries. Tilt comes last because its gains apply to one
        // value per bin.
        window->multiplyWithWindowingTable (data, (size_t) windowLength);
        fft->performRealForward (data);
        HVXSpectrumVectorOps::complexToMagnitudes (data, bins);
        tilt.apply (data, bins);
    }

    // Taken only after the transforms, so a view that reports new bounds does not wait for them.
    const juce::ScopedLock binGuard (binLock);

    HVXSpectrumVectorOps::holdPeaks (peakMagnitudes.data(), work.getReadPointer (0), work.getReadPointer (1),
                                     juce::jmin (bins, (int) peakMagnitudes.size()), peakDecayPerFrame);
    computePointPositions();
    buildOutline();

    const juce::ScopedLock pathGuard (pathLock);
    spectrumPath.swapWithPath (outlineUnderConstruction);
    newSpectrumPath = true;
    return true;
}

void HVXFrequencyAnalyzer::computePointPositions()
{
    const auto numGroups = (int) groupLevels.size();
    const auto numPeaks = (int) peakMagnitudes.size();
    auto* levels = groupLevels.data();
    int firstBin = 0;

    for (int g = 0; g < numGroups; ++g)
    {
        // At least 1, since a group is created with its first bin, so the division below never
        // meets zero.
        const auto count = groupBinCounts[(size_t) g];
        const auto end = juce::jmin (firstBin + count, numPeaks);
        auto sum = 0.0f;

        for (int k = firstBin; k < end; ++k)
            sum += peakMagnitudes[(size_t) k];

        // Mean of the group, scaled by the transform size: bins of 2048, 1024 and 1024 at size
        // 4096 give 1/3, about -9.5 dB.
        levels[g] = sum / ((float) count * (float) fftSize);
        firstBin += count;
    }

    HVXSpectrumVectorOps::levelsToDecibels (levels, numGroups, minDecibels - decibelMargin, maxDecibels + decibelMargin);

    // y = bottom - (dB - minDecibels) / (maxDecibels - minDecibels) * height, as one multiply-add.
    const auto decibelSpan = maxDecibels > minDecibels ? maxDecibels - minDecibels : 1.0f;
    // For a view 460 high with its top at 0 and the default range, this is 5 pixels per dB; 0 dB
    // then lands at 460 - 400 = 60.
    const auto pixelsPerDecibel = viewBounds.getHeight() / decibelSpan;
    juce::FloatVectorOperations::multiply (levels, -pixelsPerDecibel, numGroups);
    juce::FloatVectorOperations::add (levels, viewBounds.getBottom() + minDecibels * pixelsPerDecibel, numGroups);
}

void HVXFrequencyAnalyzer::buildOutline()
{
    outlineUnderConstruction.clear();
    const auto numGroups = groupLevels.size();

    // Group 0 (DC and everything below the lower edge) is not drawn, so the outline needs two.
    if (numGroups < 2)
        return;

    // A width of 1000 gives a radius of 20 and an outline reaching 40 beyond each edge, which
    // keeps the rounded end corners and the base line out of sight.
    const auto radius = std::ceil (viewBounds.getWidth() / 50.0f);
    const auto outer = viewBounds.expanded (2.0f * radius);

    squareOutline.clear();
    squareOutline.startNewSubPath (outer.getX(), outer.getBottom());
    // Extends the first drawn level flat to the outer left edge, as the last level is extended to
    // the right, so the curve crosses both view edges.
    squareOutline.lineTo (outer.getX(), groupLevels[1]);

    for (size_t g = 1; g < numGroups; ++g)
        squareOutline.lineTo (groupPositions[g], groupLevels[g]);

    squareOutline.lineTo (outer.getRight(), groupLevels[numGroups - 1]);
    squareOutline.lineTo (outer.getRight(), outer.getBottom());
    squareOutline.lineTo (outer.getX(), outer.getBottom());
    squareOutline.closeSubPath();

    outlineUnderConstruction = squareOutline.createPathWithRoundedCorners (radius);
}

HVXFrequencyAnalyzer::Groups HVXFrequencyAnalyzer::getGroups() const
{
    const juce::ScopedLock lock (binLock);
    // The levels use an aligned allocator, a different vector type, so they are copied by element
    // range.
    return { groupPositions, groupBinCounts, { groupLevels.begin(), groupLevels.end() } };
}

std::vector<float> HVXFrequencyAnalyzer::getPeakMagnitudes() const
{
    const juce::ScopedLock lock (binLock);
    return { peakMagnitudes.begin(), peakMagnitudes.end() };
}
