#include "toolkit/vector/vector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{
// A folder of its own in the system's temporary folder, removed with everything in it.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        std::random_device seed;
        path = std::filesystem::temp_directory_path() / ("toolkit-files-" + std::to_string (seed()) + std::to_string (seed()));
        std::filesystem::create_directories (path);
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all (path, ignored);
    }

    std::string file (const char* name) const { return (path / name).string(); }

private:
    std::filesystem::path path;
};
} // namespace

TEST (VectorFiles, WriteAppendAndReadAtOffsets)
{
    const TemporaryFolder folder;
    const std::string path = folder.file ("samples.raw");

    const float first[3] = { 1.5f, -2.0f, 3.25f }, more[2] = { 4.0f, -5.5f };
    EXPECT_EQ (vec_write_file_f (first, 3, path.c_str(), false), 3);
    EXPECT_EQ (vec_write_file_f (more, 2, path.c_str(), true), 2);
    EXPECT_EQ (std::filesystem::file_size (path), 20u);
    EXPECT_EQ (vec_file_length_f (path.c_str()), 5);

    std::vector<float> data (10, -1.0f);
    EXPECT_EQ (vec_read_file_f (data.data(), 10, path.c_str(), 3), 2);
    EXPECT_EQ (data[0], 4.0f);
    EXPECT_EQ (data[1], -5.5f);
    EXPECT_EQ (data[2], -1.0f);
    EXPECT_EQ (vec_read_file_f (data.data(), 10, path.c_str(), 0), 5);
    EXPECT_EQ (std::vector<float> (data.begin(), data.begin() + 5), (std::vector<float> { 1.5f, -2.0f, 3.25f, 4.0f, -5.5f }));
    EXPECT_EQ (vec_read_file_f (data.data(), 10, path.c_str(), 5), 0);
    EXPECT_EQ (vec_read_file_f (data.data(), 0, path.c_str(), 1), 0);

    // Native floats with no header: the bytes are the array's.
    std::ifstream raw (path, std::ios::binary);
    float fromBytes[5] = {};
    raw.read (reinterpret_cast<char*> (fromBytes), sizeof fromBytes);
    EXPECT_EQ (fromBytes[4], -5.5f);

    // Writing nothing truncates; a negative count writes nothing.
    EXPECT_EQ (vec_write_file_f (first, 0, path.c_str(), false), 0);
    EXPECT_EQ (vec_file_length_f (path.c_str()), 0);
    EXPECT_EQ (vec_write_file_f (first, -4, path.c_str(), true), 0);
    EXPECT_EQ (vec_file_length_f (path.c_str()), 0);

    // A partial element is not counted.
    const std::string odd = folder.file ("seven.raw");
    std::ofstream (odd, std::ios::binary) << "1234567";
    EXPECT_EQ (vec_file_length_f (odd.c_str()), 1);
}

TEST (VectorFiles, RefusalsAndLargeOffsets)
{
    const TemporaryFolder folder;
    const std::string path = folder.file ("four.raw");
    const float four[4] = { 1, 2, 3, 4 };
    ASSERT_EQ (vec_write_file_f (four, 4, path.c_str(), false), 4);

    std::vector<float> data (4, -1.0f);
    for (const char* bad : { "", static_cast<const char*> (nullptr) })
    {
        EXPECT_EQ (vec_write_file_f (four, 4, bad, false), -1);
        EXPECT_EQ (vec_read_file_f (data.data(), 4, bad, 0), -1);
        EXPECT_EQ (vec_file_length_f (bad), -1);
    }
    const std::string missing = folder.file ("absent/none.raw");
    EXPECT_EQ (vec_read_file_f (data.data(), 4, missing.c_str(), 0), -1);
    EXPECT_EQ (vec_file_length_f (missing.c_str()), -1);
    EXPECT_EQ (vec_write_file_f (four, 4, missing.c_str(), false), -1);
    EXPECT_EQ (vec_read_file_f (data.data(), 4, path.c_str(), -1), -1);

    // Offsets whose byte position passes 32 bits land past the end of the file: nothing is read,
    // where a 32-bit product would wrap to the start (2^30 elements are byte 2^32, that is 0).
    for (int offset : { 1 << 29, 1 << 30, INT32_MAX })
        EXPECT_EQ (vec_read_file_f (data.data(), 4, path.c_str(), offset), 0) << offset;
    EXPECT_EQ (data, (std::vector<float> (4, -1.0f)));

    // A file of more than INT32_MAX elements cannot report its length through an int (a sparse
    // file, where the file system allows one).
    const std::string huge = folder.file ("huge.raw");
    std::ofstream (huge, std::ios::binary).put ('\0');
    std::error_code error;
    std::filesystem::resize_file (huge, (uintmax_t) INT32_MAX * 4 + 8, error);
    if (! error)
    {
        EXPECT_EQ (vec_file_length_f (huge.c_str()), -1);
    }
}

TEST (VectorFiles, AllocationAndBitIndex)
{
    float* f = vec_alloc_f (16);
    double* d = vec_alloc_d (16);
    int32_t* i = vec_alloc_i (16);
    ASSERT_NE (f, nullptr);
    ASSERT_NE (d, nullptr);
    ASSERT_NE (i, nullptr);
    f[15] = 1.0f;
    d[15] = 1.0;
    i[15] = 1;
    vec_free (f);
    vec_free (d);
    vec_free (i);
    vec_free (nullptr);
    EXPECT_EQ (vec_alloc_f (-1), nullptr);
    EXPECT_EQ (vec_alloc_d (-5), nullptr);
    EXPECT_EQ (vec_alloc_i (INT32_MIN), nullptr);

    for (int bit = 0; bit < 32; ++bit)
        EXPECT_EQ (vec_bit_index (1u << bit), bit);
    EXPECT_EQ (vec_bit_index (0), 0);
    EXPECT_EQ (vec_bit_index (0x80000000u), 31);
    EXPECT_EQ (vec_bit_index (1024u), 10);
}
