#pragma once

#include "foundation/HVXLogFile.h"

#include <optional>
#include <string>
#include <vector>

class HVXLogger;

// Builds log lines for one statement or block and writes them through its logger when it is
// flushed or destroyed:
//
//     stream << LogLevel::warn << "cannot open " << file.getFullPathName();
//
// A level starts a new entry unless the last entry already has that level; text goes to the last
// entry, or, when there is none, to a new entry at the level of the last entry written by the
// previous flush (ERROR before any flush). Texts are joined without separators. Used by one thread.
class HVXLogStream
{
public:
    explicit HVXLogStream (HVXLogger& logger);
    HVXLogStream (HVXLogStream&& other) noexcept;
    ~HVXLogStream();

    HVXLogStream& beginEntry (LogLevel level);
    HVXLogStream& appendString (const juce::String& text);
    HVXLogStream& appendText (const char* utf8Text);
    HVXLogStream& appendStdString (const std::string& utf8Text);

    HVXLogStream& operator<< (LogLevel level) { return beginEntry (level); }
    HVXLogStream& operator<< (const juce::String& text) { return appendString (text); }
    HVXLogStream& operator<< (const char* utf8Text) { return appendText (utf8Text); }
    HVXLogStream& operator<< (const std::string& utf8Text) { return appendStdString (utf8Text); }

    // Writes the entries that pass the logger's threshold, each as one message with the logger's
    // tag, then forgets them.
    void flush();

private:
    struct Entry
    {
        int level;
        juce::String text;
    };

    HVXLogger* logger;
    std::vector<Entry> entries;
    std::optional<int> lastLevel;

    HVXLogStream (const HVXLogStream&) = delete;
    HVXLogStream& operator= (const HVXLogStream&) = delete;
};
