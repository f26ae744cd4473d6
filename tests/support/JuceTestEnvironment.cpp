#include "support/JuceTestEnvironment.h"

#include "support/WindowManagerAtoms.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <csignal>

namespace varnel::test
{
namespace
{
// Initialises JUCE's GUI layer on the thread that runs the tests, which thereby becomes the
// message thread for every test of the executable.
class JuceEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Like the hosts the plug-in runs in, the test executables ignore SIGPIPE: a socket whose peer
        // has gone (a client the local server dropped, a connection closed at a time-out) then makes
        // the write fail with EPIPE, which the code handles, instead of ending the whole executable.
        // Windows has no such signal: a write to a closed socket fails there anyway.
#if ! JUCE_WINDOWS
        std::signal (SIGPIPE, SIG_IGN);
#endif

        // Before JUCE opens its own connection, so that real windows can be opened on a bare screen.
        atoms = std::make_unique<WindowManagerAtoms>();
        initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void TearDown() override
    {
        initialiser.reset();
        atoms.reset();
    }

private:
    std::unique_ptr<WindowManagerAtoms> atoms;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};
} // namespace

void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMilliseconds)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! done())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return done();

        pumpMessages (5);
    }

    return true;
}
} // namespace varnel::test

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new varnel::test::JuceEnvironment());
    return RUN_ALL_TESTS();
}
