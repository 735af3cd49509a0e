#include "checksum/crc32.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

using UpdateFunction = uint32_t (*)(uint32_t, const void*, size_t);

struct Kernel {
    const char* name;
    UpdateFunction update;
};

// Every kernel is held to the one-lookup-per-byte reference below.
const Kernel kKernels[] = {
    {"Crc32Update", Crc32Update},
    {"Crc32UpdateSlicing8", Crc32UpdateSlicing8},
};

std::vector<unsigned char> RandomBytes(size_t size, uint32_t seed)
{
    std::mt19937 generator(seed);
    std::vector<unsigned char> bytes(size);
    for (unsigned char& byte : bytes) {
        byte = static_cast<unsigned char>(generator());
    }
    return bytes;
}

struct CheckCase {
    const char* text;
    uint32_t crc;
};

const CheckCase kCheckCases[] = {
    {"", 0x00000000u},
    {"a", 0xe8b7be43u},
    {"123456789", 0xcbf43926u},
    {"The quick brown fox jumps over the lazy dog", 0x414fa339u},
};

TEST(Crc32, GivesTheStandardCheckValues)
{
    for (const CheckCase& row : kCheckCases) {
        SCOPED_TRACE(row.text);
        const size_t size = std::strlen(row.text);
        EXPECT_EQ(row.crc, Crc32Of(row.text, size));
        EXPECT_EQ(row.crc, ~Crc32UpdateBytewise(kCrc32Preset, row.text, size));
        for (const Kernel& kernel : kKernels) {
            SCOPED_TRACE(kernel.name);
            EXPECT_EQ(row.crc, ~kernel.update(kCrc32Preset, row.text, size));
        }
    }
}

TEST(Crc32, TableIsTheStandardOne)
{
    EXPECT_EQ(0x00000000u, kCrc32Table[0]);
    EXPECT_EQ(0x77073096u, kCrc32Table[1]);
    EXPECT_EQ(0xedb88320u, kCrc32Table[128]);
    EXPECT_EQ(0x2d02ef8du, kCrc32Table[255]);
}

// Every length up to 4096 at every start alignment within 16 bytes, from a register that is
// not the preset, so that the lead-in, the folding and the tail are all checked at every offset.
TEST(Crc32, KernelsMatchTheByteTableAtEveryLengthAndAlignment)
{
    constexpr size_t kMaxLength = 4096;
    const std::vector<unsigned char> bytes = RandomBytes(kMaxLength + 16 + 64, 1);
    // The vector's block is aligned to at least 8; the offset of its first 16-byte boundary
    // makes the starts below cover every alignment.
    const size_t boundary = (16 - (reinterpret_cast<uintptr_t>(bytes.data()) & 15)) & 15;
    std::mt19937 generator(2);
    for (size_t alignment = 0; alignment < 16; ++alignment) {
        const unsigned char* start = bytes.data() + boundary + alignment;
        const uint32_t initial = static_cast<uint32_t>(generator());
        uint32_t expected = initial;
        for (size_t length = 0; length <= kMaxLength; ++length) {
            for (const Kernel& kernel : kKernels) {
                const uint32_t actual = kernel.update(initial, start, length);
                if (actual != expected) {
                    ADD_FAILURE() << kernel.name << ": alignment " << alignment << ", length " << length
                                  << ": " << std::hex << actual << " instead of " << expected;
                    return;
                }
            }
            expected = Crc32UpdateBytewise(expected, start + length, 1);
        }
    }
}

TEST(Crc32, KernelsMatchTheByteTableOnLargeBuffers)
{
    const size_t sizes[] = {size_t{1} << 20, (size_t{1} << 20) + 13, 3 * (size_t{1} << 20) + 7};
    for (size_t size : sizes) {
        const std::vector<unsigned char> bytes = RandomBytes(size + 5, static_cast<uint32_t>(size));
        const uint32_t expected = Crc32UpdateBytewise(kCrc32Preset, bytes.data() + 5, size);
        for (const Kernel& kernel : kKernels) {
            SCOPED_TRACE(testing::Message() << kernel.name << ", " << size << " bytes");
            EXPECT_EQ(expected, kernel.update(kCrc32Preset, bytes.data() + 5, size));
        }
    }
}

TEST(Crc32, ChunkedUpdatesEqualOneUpdate)
{
    const std::vector<unsigned char> bytes = RandomBytes(300000, 3);
    const uint32_t whole = Crc32UpdateBytewise(kCrc32Preset, bytes.data(), bytes.size());
    // Chunk sizes around the kernels' steps, and the 1 KiB steps of the checksum window.
    const size_t chunkSizes[] = {1, 7, 8, 63, 64, 65, 127, 128, 129, 1000, 1024, 65536};
    for (size_t chunkSize : chunkSizes) {
        for (const Kernel& kernel : kKernels) {
            SCOPED_TRACE(testing::Message() << kernel.name << ", chunks of " << chunkSize);
            uint32_t reg = kCrc32Preset;
            for (size_t offset = 0; offset < bytes.size(); offset += chunkSize) {
                const size_t size = std::min(chunkSize, bytes.size() - offset);
                reg = kernel.update(reg, bytes.data() + offset, size);
            }
            EXPECT_EQ(whole, reg);
        }
    }
    // Uneven chunks, as reads of varying length give them.
    std::mt19937 generator(4);
    uint32_t reg = kCrc32Preset;
    for (size_t offset = 0; offset < bytes.size();) {
        const size_t size = std::min<size_t>(generator() % 5000, bytes.size() - offset);
        reg = Crc32Update(reg, bytes.data() + offset, size);
        offset += size;
    }
    EXPECT_EQ(whole, reg);
}

}  // namespace
