#pragma once

#include <functional>

namespace varnel::test
{
// Runs the JUCE message loop on the calling (message) thread for about `milliseconds`.
void pumpMessages (int milliseconds);

// Runs the message loop until `done` answers true or `timeoutMilliseconds` pass; answers `done()`.
bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMilliseconds);
} // namespace varnel::test
