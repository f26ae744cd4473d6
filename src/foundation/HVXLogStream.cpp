/*
 * Collects text into entries by level and writes them through the logger's log file on flush or
 * destruction. Filtering and time stamping happen only at flush, so a threshold change while a
 * stream is open affects text already collected. The streaming operators all end in beginEntry or
 * appendString.
 */
#include "foundation/HVXLogStream.h"

#include "foundation/HVXLogger.h"

namespace
{
bool passesThreshold (int level, int threshold) noexcept
{
    // At threshold 2, levels 2 to 4 pass and 5 does not; at threshold 5, only 5 passes.
    constexpr auto focus = (int) LogLevel::focus;
    return level >= threshold && ((threshold == focus) == (level == focus));
}
} // namespace

HVXLogStream::HVXLogStream (HVXLogger& owner)
    : logger (&owner)
{
}

HVXLogStream::HVXLogStream (HVXLogStream&& other) noexcept
    : logger (other.logger),
      entries (std::move (other.entries)),
      lastLevel (other.lastLevel)
{
    // The source's destructor flushes too, so it must hold no entries.
    other.entries.clear();
}

HVXLogStream::~HVXLogStream()
{
    flush();
}

HVXLogStream& HVXLogStream::beginEntry (LogLevel level)
{
    if (entries.empty() || entries.back().level != (int) level)
        entries.push_back ({ (int) level, {} });

    return *this;
}

HVXLogStream& HVXLogStream::appendString (const juce::String& text)
{
    if (entries.empty())
        entries.push_back ({ lastLevel.value_or ((int) LogLevel::error), {} });

    entries.back().text << text;
    return *this;
}

HVXLogStream& HVXLogStream::appendText (const char* utf8Text)
{
    return appendString (juce::String::fromUTF8 (utf8Text != nullptr ? utf8Text : ""));
}

HVXLogStream& HVXLogStream::appendStdString (const std::string& utf8Text)
{
    return appendString (juce::String::fromUTF8 (utf8Text.data(), (int) utf8Text.size()));
}

void HVXLogStream::flush()
{
    if (entries.empty())
        return;

    // Set before filtering, so even a suppressed entry's level carries over.
    lastLevel = entries.back().level;

    for (const auto& entry : entries)
        if (passesThreshold (entry.level, logger->getLogLevel()))
            HVXLogFile::appendToLogFile (HVXLogFile::formatLogLine (entry.text, entry.level, logger->getInstanceTag()));

    entries.clear();
}
