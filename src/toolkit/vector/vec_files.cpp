#include "toolkit/vector/vector.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Raw array files through the C streams. Byte positions are 64-bit (an element offset of 2^29 or
// more does not fit 32 bits), and a file longer than INT32_MAX elements cannot report its length
// through an int: both are refused rather than wrapped.

namespace
{
constexpr int failure = -1;
constexpr int64_t elementBytes = sizeof (float);

bool usablePath (const char* path)
{
    return path != nullptr && path[0] != '\0';
}

// Closes the stream on every path out of a function.
class OpenFile
{
public:
    OpenFile (const char* path, const char* mode) : file (std::fopen (path, mode)) {}
    ~OpenFile()
    {
        if (file != nullptr)
            std::fclose (file);
    }
    OpenFile (const OpenFile&) = delete;
    OpenFile& operator= (const OpenFile&) = delete;

    std::FILE* get() const { return file; }

    // Closes now and tells whether everything written reached the file.
    bool close()
    {
        const bool closed = std::fclose (file) == 0;
        file = nullptr;
        return closed;
    }

private:
    std::FILE* file;
};

template <typename T>
T* allocate (int n)
{
    if (n < 0)
        return nullptr;
    return static_cast<T*> (std::malloc ((size_t) ((int64_t) n * (int64_t) sizeof (T))));
}

// The de Bruijn table: T[(2^i * 0x077CB531) >> 27] = i.
constexpr uint32_t deBruijn = 0x077CB531u;
constexpr int bitPositions[32] = { 0, 1, 28, 2, 29, 14, 24, 3, 30, 22, 20, 15, 25, 17, 4, 8,
                                   31, 27, 13, 23, 21, 19, 16, 7, 26, 12, 18, 6, 11, 5, 10, 9 };
} // namespace

int vec_write_file_f (const float* data, int n, const char* path, bool append)
{
    if (! usablePath (path))
        return failure;
    OpenFile file (path, append ? "a+b" : "wb");
    if (file.get() == nullptr)
        return failure;

    const size_t count = n > 0 ? (size_t) n : 0;
    const size_t written = count > 0 ? std::fwrite (data, (size_t) elementBytes, count, file.get()) : 0;
    // A write that fails only when the stream is flushed must not be reported as written.
    if (! file.close())
        return failure;
    return (int) written;
}

int vec_read_file_f (float* data, int n, const char* path, int offset)
{
    if (! usablePath (path) || offset < 0)
        return failure;
    OpenFile file (path, "rb");
    if (file.get() == nullptr)
        return failure;
    if (fseeko (file.get(), (off_t) ((int64_t) offset * elementBytes), SEEK_SET) != 0)
        return failure;

    const size_t count = n > 0 ? (size_t) n : 0;
    return count > 0 ? (int) std::fread (data, (size_t) elementBytes, count, file.get()) : 0;
}

int vec_file_length_f (const char* path)
{
    if (! usablePath (path))
        return failure;
    OpenFile file (path, "rb");
    if (file.get() == nullptr || fseeko (file.get(), 0, SEEK_END) != 0)
        return failure;

    const int64_t bytes = (int64_t) ftello (file.get());
    if (bytes < 0 || bytes / elementBytes > INT32_MAX)
        return failure;
    return (int) (bytes / elementBytes);
}

float* vec_alloc_f (int n)
{
    return allocate<float> (n);
}

double* vec_alloc_d (int n)
{
    return allocate<double> (n);
}

int32_t* vec_alloc_i (int n)
{
    return allocate<int32_t> (n);
}

void vec_free (void* p)
{
    std::free (p);
}

int vec_bit_index (uint32_t v)
{
    return bitPositions[(uint32_t) (v * deBruijn) >> 27];
}
