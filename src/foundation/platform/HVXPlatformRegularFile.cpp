/*
 * Loads a whole file into memory if it is a regular file within a byte limit, once over Win32
 * handles and once over POSIX descriptors. The first check that fails sets the outcome and
 * returns, so their order decides what a caller hears: a path that cannot be opened, then a wrong
 * type, then the size. The outcome starts as missing and turns to read only after the loop has met
 * the end of the file. The size is tested from the file's metadata and again while counting,
 * because the file can grow in between.
 */
#include "foundation/platform/HVXPlatformRegularFile.h"

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#else
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace hvx::platform
{
namespace
{
// Full reads split 150000 bytes into 65536, 65536 and 18928, and one more read of 0 bytes ends the
// loop.
constexpr size_t readChunkBytes = 65536;
} // namespace

#if JUCE_WINDOWS
namespace
{
struct HandleCloser
{
    void operator() (HANDLE handle) const noexcept { CloseHandle (handle); }
};

using Handle = std::unique_ptr<void, HandleCloser>;

// A disk file that is not a folder: named pipes, consoles and devices are of other types.
bool isRegularHandle (HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info {};
    return GetFileType (handle) == FILE_TYPE_DISK
           && GetFileInformationByHandle (handle, &info) != 0
           && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}
} // namespace

bool isRegularFile (const juce::File& file)
{
    const auto attributes = GetFileAttributesW (file.getFullPathName().toWideCharPointer());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0
           && (attributes & FILE_ATTRIBUTE_DEVICE) == 0;
}

RegularFileContent readRegularFile (const juce::File& file, juce::int64 maxBytes)
{
    RegularFileContent content;
    const auto& path = file.getFullPathName();

    if (path.isEmpty())
        return content;

    // FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened at all; without it CreateFileW refuses a
    // folder, which would then be reported as unreadable and not as notRegular. The share flags
    // let other processes go on writing, renaming or deleting the file meanwhile.
    const Handle handle (CreateFileW (path.toWideCharPointer(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr));

    if (handle.get() == INVALID_HANDLE_VALUE)
    {
        const auto error = GetLastError();
        content.outcome = (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
                              ? RegularFileOutcome::missing
                              : RegularFileOutcome::unreadable;
        return content;
    }

    if (! isRegularHandle (handle.get()))
    {
        content.outcome = RegularFileOutcome::notRegular;
        return content;
    }

    LARGE_INTEGER size {};

    if (GetFileSizeEx (handle.get(), &size) == 0)
    {
        content.outcome = RegularFileOutcome::unreadable;
        return content;
    }

    if (size.QuadPart > maxBytes)
    {
        content.outcome = RegularFileOutcome::tooLarge;
        return content;
    }

    juce::HeapBlock<char> chunk (readChunkBytes);

    for (;;)
    {
        DWORD numRead = 0;

        if (ReadFile (handle.get(), chunk.get(), (DWORD) readChunkBytes, &numRead, nullptr) == 0)
        {
            content.outcome = RegularFileOutcome::unreadable;
            content.bytes.reset();
            return content;
        }

        if (numRead == 0)
            break;

        // Counted before the append, so bytes never holds more than maxBytes. With a limit of
        // 100000 and 65536 bytes held, a read of 40000 would make 105536 and is refused.
        if ((juce::int64) (content.bytes.getSize() + numRead) > maxBytes)
        {
            content.outcome = RegularFileOutcome::tooLarge;
            content.bytes.reset();
            return content;
        }

        content.bytes.append (chunk.get(), numRead);
    }

    content.outcome = RegularFileOutcome::read;
    return content;
}
#else
namespace
{
// Owns one descriptor and closes it on every return. A copy would close the same number twice,
// perhaps after it was reused for another file.
class Descriptor
{
public:
    explicit Descriptor (int fd) noexcept : descriptor (fd) {}
    ~Descriptor()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }
    int get() const noexcept { return descriptor; }

private:
    int descriptor;
    JUCE_DECLARE_NON_COPYABLE (Descriptor)
};

// ENOTDIR means that a parent in the path is not a folder, so nothing can exist there and it
// counts as missing.
RegularFileOutcome outcomeOfError (int error) noexcept
{
    return (error == ENOENT || error == ENOTDIR) ? RegularFileOutcome::missing : RegularFileOutcome::unreadable;
}
} // namespace

bool isRegularFile (const juce::File& file)
{
    struct stat info
    {
    };
    const auto& path = file.getFullPathName();
    return path.isNotEmpty() && ::stat (path.toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

RegularFileContent readRegularFile (const juce::File& file, juce::int64 maxBytes)
{
    RegularFileContent content;
    const auto& path = file.getFullPathName();

    if (path.isEmpty())
        return content;

    // Looked at before opening, so that no device is ever opened.
    struct stat info
    {
    };

    if (::stat (path.toRawUTF8(), &info) != 0)
    {
        content.outcome = outcomeOfError (errno);
        return content;
    }

    if (! S_ISREG (info.st_mode))
    {
        content.outcome = RegularFileOutcome::notRegular;
        return content;
    }

    // Non-blocking, so that a FIFO put in the file's place meanwhile cannot hold the open.
    const Descriptor fd (::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));

    if (fd.get() < 0)
    {
        content.outcome = outcomeOfError (errno);
        return content;
    }

    // Overwrites info with the facts of the opened file, so the checks below concern what is read
    // and not what the path named earlier.
    if (::fstat (fd.get(), &info) != 0)
    {
        content.outcome = RegularFileOutcome::unreadable;
        return content;
    }

    if (! S_ISREG (info.st_mode))
    {
        content.outcome = RegularFileOutcome::notRegular;
        return content;
    }

    if ((juce::int64) info.st_size > maxBytes)
    {
        content.outcome = RegularFileOutcome::tooLarge;
        return content;
    }

    juce::HeapBlock<char> chunk (readChunkBytes);

    for (;;)
    {
        const auto numRead = ::read (fd.get(), chunk.get(), readChunkBytes);

        if (numRead < 0)
        {
            // A signal came before any byte was read; nothing is lost, so the same read is tried
            // again.
            if (errno == EINTR)
                continue;

            content.outcome = RegularFileOutcome::unreadable;
            // Bytes already gathered are dropped: a caller never gets part of a file with a failed
            // outcome.
            content.bytes.reset();
            return content;
        }

        if (numRead == 0)
            break;

        if ((juce::int64) content.bytes.getSize() + (juce::int64) numRead > maxBytes)
        {
            content.outcome = RegularFileOutcome::tooLarge;
            content.bytes.reset();
            return content;
        }

        content.bytes.append (chunk.get(), (size_t) numRead);
    }

    content.outcome = RegularFileOutcome::read;
    return content;
}
#endif
} // namespace hvx::platform
