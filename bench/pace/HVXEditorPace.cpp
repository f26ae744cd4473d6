// What the plug-in's editor costs while audio plays at a real device's pace: hosts the built VST3
// bundle through JUCE's VST3 hosting as a host does, opens its editor in a window at a chosen
// scale, and plays noise through it from an audio thread that runs one block every block period,
// the way a sound card calls its client, while this thread runs the message loop as a host's does
// (waiting for events between them). After a settling time it reports, over a measuring window,
// each thread's share of a core from the scheduler's accounting (/proc/self/task/<id>/schedstat):
// the message thread, the audio thread, the analysers, the OpenGL renderer and whatever else ran
// (threads that ended meanwhile are not counted). Never part of the test run; needs a display
// (scripts/with-screen). Linux only.
//
//   varnel_editor_pace [--scale 1] [--seconds 30] [--settle 5] [--opengl] [--no-audio]
//                      [--rate 48000] [--block 512] [--frame-rate-index 2] [--vst3 <bundle>]
//
// The plug-in's data folder is a temporary one ($XDG_DATA_HOME), whose settings hold the editor
// scale, the OpenGL switch and the frame rate, and point the online services at a closed port.

#include "foundation/HVXGlobalSettingsTable.h"
#include "support/WindowManagerAtoms.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
struct Options
{
    double scale = 1.0;
    double seconds = 30.0;
    double settleSeconds = 5.0;
    bool openGL = false;
    bool audio = true;
    double sampleRate = 48000.0;
    int blockSize = 512;
    int frameRateIndex = (int) HVXGlobalSettingsTable::frameRates.size() - 1;
    juce::String bundle { VARNEL_VST3_BUNDLE };
};

constexpr float noiseLevel = 0.25f;
constexpr int closedPort = 9; // the discard port: nothing listens on it here

void printUsage()
{
    std::cerr << "usage: varnel_editor_pace [--scale S] [--seconds N] [--settle N] [--opengl] [--no-audio]\n"
                 "                          [--rate HZ] [--block N] [--frame-rate-index 0|1|2] [--vst3 BUNDLE]\n";
}

bool parseOptions (int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);
        const bool hasValue = i + 1 < argc;
        const auto value = [&] { return juce::String (argv[++i]); };

        if (argument == "--opengl")
            options.openGL = true;
        else if (argument == "--no-audio")
            options.audio = false;
        else if (argument == "--scale" && hasValue)
            options.scale = value().getDoubleValue();
        else if (argument == "--seconds" && hasValue)
            options.seconds = value().getDoubleValue();
        else if (argument == "--settle" && hasValue)
            options.settleSeconds = value().getDoubleValue();
        else if (argument == "--rate" && hasValue)
            options.sampleRate = value().getDoubleValue();
        else if (argument == "--block" && hasValue)
            options.blockSize = value().getIntValue();
        else if (argument == "--frame-rate-index" && hasValue)
            options.frameRateIndex = value().getIntValue();
        else if (argument == "--vst3" && hasValue)
            options.bundle = value();
        else
            return false;
    }

    return options.scale > 0.0 && options.seconds > 0.0 && options.settleSeconds >= 0.0 && options.sampleRate > 0.0
           && options.blockSize > 0 && juce::isPositiveAndBelow (options.frameRateIndex, (int) HVXGlobalSettingsTable::frameRates.size());
}

// A data folder of its own, so that no user file is read or written. (The tests' own data home
// comes with their test library, whose stand-ins for the C library's allocation and lock calls
// would be measured with the editor.)
class TemporaryDataHome
{
public:
    explicit TemporaryDataHome (const Options& options)
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("varnel-editor-pace", {}, false))
    {
        const auto nowhere = "http://127.0.0.1:" + juce::String (closedPort);
        juce::XmlElement settings ("GLOBAL_INFO");
        settings.setAttribute (GlobalSettingsKeys::productionServiceAddress, nowhere);
        settings.setAttribute (GlobalSettingsKeys::stagingServiceAddress, nowhere);
        settings.setAttribute (GlobalSettingsKeys::enableOpenGl, options.openGL);
        settings.setAttribute (GlobalSettingsKeys::editorScaleFactor, options.scale);
        settings.setAttribute (GlobalSettingsKeys::frameRateIndex, options.frameRateIndex);

        const auto file = folder.getChildFile ("Halvane").getChildFile ("Varnel Filter").getChildFile ("global.settings");
        file.getParentDirectory().createDirectory();
        settings.writeTo (file);
        setenv ("XDG_DATA_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryDataHome() { folder.deleteRecursively(); }

private:
    juce::File folder;
};

// The time every thread of this process has run on a processor (nanoseconds, from the scheduler's
// own accounting, which counts the short wake-ups that the clock-tick counts of /proc/<id>/stat
// miss) and its name.
struct ThreadTimes
{
    std::map<int, long long> runNs;
    std::map<int, std::string> names;
};

ThreadTimes readThreadTimes()
{
    ThreadTimes times;

    for (const auto& entry : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        const int id = entry.getFileName().getIntValue();
        std::ifstream schedstat (entry.getChildFile ("schedstat").getFullPathName().toStdString());
        long long runNs = 0;

        if (! (schedstat >> runNs))
            continue;

        times.runNs[id] = runNs;
        times.names[id] = entry.getChildFile ("comm").loadFileAsString().trim().toStdString();
    }

    return times;
}

// Plays noise through the plug-in from a thread of its own, one block per block period, each
// block's deadline following the last one's as a sound card's callbacks follow each other.
class DevicePacedAudio
{
public:
    DevicePacedAudio (juce::AudioPluginInstance& pluginToPlay, const Options& options)
        : plugin (pluginToPlay),
          period (std::chrono::duration_cast<std::chrono::steady_clock::duration> (
              std::chrono::duration<double> ((double) options.blockSize / options.sampleRate))),
          buffer (2, options.blockSize)
    {
        thread = std::thread ([this] { run(); });
    }

    ~DevicePacedAudio()
    {
        stop = true;
        thread.join();
    }

    int getThreadId() const noexcept { return threadId.load(); }

private:
    void run()
    {
        threadId = (int) gettid();
        juce::Random random (1);
        juce::MidiBuffer midi;
        auto deadline = std::chrono::steady_clock::now();

        while (! stop)
        {
            std::this_thread::sleep_until (deadline);
            deadline += period;

            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (channel, i, (random.nextFloat() * 2.0f - 1.0f) * noiseLevel);

            plugin.processBlock (buffer, midi);
        }
    }

    juce::AudioPluginInstance& plugin;
    const std::chrono::steady_clock::duration period;
    juce::AudioBuffer<float> buffer;
    std::atomic<bool> stop { false };
    std::atomic<int> threadId { 0 };
    std::thread thread;
};

void report (const ThreadTimes& before, const ThreadTimes& after, double seconds, int messageThread, int audioThread)
{
    const auto share = [seconds] (long long ns) { return 100.0 * (double) ns / 1.0e9 / seconds; };
    long long whole = 0;

    for (const auto& [id, runNs] : after.runNs)
    {
        const auto earlier = before.runNs.count (id) != 0 ? before.runNs.at (id) : 0;
        const auto spent = runNs - earlier;
        whole += spent;

        if (spent <= 0)
            continue;

        const auto role = id == messageThread ? " (message thread)" : id == audioThread ? " (audio thread)"
                                                                                        : "";
        std::cout << "  " << after.names.at (id) << role << ": " << juce::String (share (spent), 2) << " %\n";
    }

    std::cout << "  process (threads alive at the end): " << juce::String (share (whole), 2) << " % of a core over "
              << juce::String (seconds, 1) << " s\n";
}
} // namespace

int main (int argc, char** argv)
{
    Options options;

    if (! parseOptions (argc, argv, options))
    {
        printUsage();
        return 2;
    }

    TemporaryDataHome dataHome (options);
    const varnel::test::WindowManagerAtoms atoms;
    juce::ScopedJuceInitialiser_GUI juce;

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, options.bundle);

    if (types.isEmpty())
    {
        std::cerr << "no plug-in in " << options.bundle << "\n";
        return 1;
    }

    juce::String error;
    auto plugin = format.createInstanceFromDescription (*types[0], options.sampleRate, options.blockSize, error);

    if (plugin == nullptr)
    {
        std::cerr << "cannot load the plug-in: " << error << "\n";
        return 1;
    }

    plugin->enableAllBuses();
    plugin->prepareToPlay (options.sampleRate, options.blockSize);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());

    if (editor == nullptr)
    {
        std::cerr << "the plug-in opened no editor\n";
        return 1;
    }

    editor->setTopLeftPosition (20, 20);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);

    {
        std::unique_ptr<DevicePacedAudio> audio;

        if (options.audio)
            audio = std::make_unique<DevicePacedAudio> (*plugin, options);

        std::cout << "editor " << editor->getWidth() << " x " << editor->getHeight() << " (scale "
                  << juce::String (options.scale, 2) << "), OpenGL " << (options.openGL ? "on" : "off") << ", "
                  << (options.audio ? "noise at " + juce::String (options.sampleRate, 0) + " Hz in blocks of "
                                          + juce::String (options.blockSize)
                                    : juce::String ("no audio"))
                  << "\n";

        // The message loop as a host runs it, waiting for events, for the settling time and the
        // measuring window; the times are taken from timer callbacks inside it.
        ThreadTimes before, after;
        double start = 0.0, elapsed = 0.0;

        juce::Timer::callAfterDelay ((int) (options.settleSeconds * 1000.0), [&] {
            before = readThreadTimes();
            start = juce::Time::getMillisecondCounterHiRes();

            juce::Timer::callAfterDelay ((int) (options.seconds * 1000.0), [&] {
                after = readThreadTimes();
                elapsed = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
                juce::MessageManager::getInstance()->stopDispatchLoop();
            });
        });

        juce::MessageManager::getInstance()->runDispatchLoop();
        report (before, after, elapsed, (int) getpid(), audio != nullptr ? audio->getThreadId() : 0);
    }

    editor.reset();
    plugin->releaseResources();
    plugin.reset();
    return 0;
}
