// What the plug-in's editor costs while audio plays at a real device's pace: hosts the built VST3
// bundle through JUCE's VST3 hosting as a host does, opens its editor in a window at a chosen
// scale, and plays noise through it from an audio thread that runs one block every block period,
// the way a sound card calls its client, while this thread runs the message loop. After a settling
// time it reports, over a measuring window, each thread's share of a core from the kernel's
// accounting (/proc/self/task/<id>/stat): the message thread, the audio thread, the analysers, the
// OpenGL renderer and whatever else ran. Never part of the test run; needs a display
// (scripts/with-screen). Linux only.
//
//   varnel_editor_pace [--scale 1] [--seconds 30] [--settle 5] [--opengl] [--no-audio]
//                      [--rate 48000] [--block 512] [--frame-rate-index 2] [--vst3 <bundle>]
//
// The plug-in's data folder is a temporary one ($XDG_DATA_HOME), whose settings hold the editor
// scale, the OpenGL switch and the frame rate, and point the online services at a closed port.

#include "support/WindowManagerAtoms.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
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
    int frameRateIndex = 2;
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
           && options.blockSize > 0 && juce::isPositiveAndBelow (options.frameRateIndex, 3);
}

// A data folder of its own, so that no user file is read or written.
class TemporaryDataHome
{
public:
    explicit TemporaryDataHome (const Options& options)
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("varnel-editor-pace", {}, false))
    {
        const auto nowhere = "http://127.0.0.1:" + juce::String (closedPort);
        juce::XmlElement settings ("GLOBAL_INFO");
        settings.setAttribute ("SERVICE_ADDRESS_PRODUCTION", nowhere);
        settings.setAttribute ("SERVICE_ADDRESS_STAGING", nowhere);
        settings.setAttribute ("ENABLE_OPEN_GL", options.openGL);
        settings.setAttribute ("EDITOR_SCALE_FACTOR", options.scale);
        settings.setAttribute ("FRAME_RATE_INDEX", options.frameRateIndex);

        const auto file = folder.getChildFile ("Halvane").getChildFile ("Varnel Filter").getChildFile ("global.settings");
        file.getParentDirectory().createDirectory();
        settings.writeTo (file);
        setenv ("XDG_DATA_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryDataHome() { folder.deleteRecursively(); }

private:
    juce::File folder;
};

// The processor time (user and system, in clock ticks) and the name of every thread of this process.
struct ThreadTimes
{
    std::map<int, long long> ticks;
    std::map<int, std::string> names;
};

ThreadTimes readThreadTimes()
{
    ThreadTimes times;

    for (const auto& entry : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        const int id = entry.getFileName().getIntValue();
        std::ifstream stat (entry.getChildFile ("stat").getFullPathName().toStdString());
        std::string line;

        if (! std::getline (stat, line))
            continue;

        // The name in parentheses may hold spaces; the fields after it are counted from its end.
        const auto close = line.rfind (')');

        if (close == std::string::npos)
            continue;

        std::istringstream fields (line.substr (close + 2));
        std::string field;
        long long user = 0, system = 0;

        for (int index = 3; fields >> field; ++index)
        {
            if (index == 14)
                user = std::stoll (field);
            else if (index == 15)
            {
                system = std::stoll (field);
                break;
            }
        }

        times.ticks[id] = user + system;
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

void runMessageLoopFor (double seconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;

    for (double now = juce::Time::getMillisecondCounterHiRes(); now < end; now = juce::Time::getMillisecondCounterHiRes())
        juce::MessageManager::getInstance()->runDispatchLoopUntil ((int) juce::jmin (100.0, end - now) + 1);
}

void report (const ThreadTimes& before, const ThreadTimes& after, double seconds, int messageThread, int audioThread)
{
    const auto ticksPerSecond = (double) sysconf (_SC_CLK_TCK);
    const auto share = [&] (long long ticks) { return 100.0 * (double) ticks / ticksPerSecond / seconds; };
    long long whole = 0;

    for (const auto& [id, ticks] : after.ticks)
    {
        const auto earlier = before.ticks.count (id) != 0 ? before.ticks.at (id) : 0;
        const auto spent = ticks - earlier;
        whole += spent;

        if (spent <= 0)
            continue;

        const auto role = id == messageThread ? " (message thread)" : id == audioThread ? " (audio thread)"
                                                                                        : "";
        std::cout << "  " << after.names.at (id) << role << ": " << juce::String (share (spent), 2) << " %\n";
    }

    std::cout << "  process: " << juce::String (share (whole), 2) << " % of a core over "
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

        runMessageLoopFor (options.settleSeconds);

        std::cout << "editor " << editor->getWidth() << " x " << editor->getHeight() << " (scale "
                  << juce::String (options.scale, 2) << "), OpenGL " << (options.openGL ? "on" : "off") << ", "
                  << (options.audio ? "noise at " + juce::String (options.sampleRate, 0) + " Hz in blocks of "
                                          + juce::String (options.blockSize)
                                    : juce::String ("no audio"))
                  << "\n";

        const auto before = readThreadTimes();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        runMessageLoopFor (options.seconds);
        const auto after = readThreadTimes();
        const auto elapsed = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;

        report (before, after, elapsed, (int) getpid(), audio != nullptr ? audio->getThreadId() : 0);
    }

    editor.reset();
    plugin->releaseResources();
    plugin.reset();
    return 0;
}
