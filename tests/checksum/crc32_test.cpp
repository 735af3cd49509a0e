#include "checksum/core/crc32.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <cpuid.h>
#define PELKARON_TEST_CPUID 1
#endif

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

#if PELKARON_TEST_CPUID
// The choice is read from the processor's own feature bits, as a 32-bit Windows build sees them.
TEST(Crc32, UsesCarrylessMultiplyExactlyWhenTheProcessorHasIt)
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    ASSERT_TRUE(__get_cpuid(1, &eax, &ebx, &ecx, &edx));
    const bool processorHasIt = (ecx & bit_PCLMUL) != 0 && (ecx & bit_SSE4_1) != 0;
    EXPECT_EQ(processorHasIt, Crc32UsesCarrylessMultiply());
    RecordProperty("kernel", Crc32UsesCarrylessMultiply() ? "carry-less multiply" : "slicing by 8");
}
#endif

uint32_t ByteTableCrc(const unsigned char* data, size_t size)
{
    return ~Crc32UpdateBytewise(kCrc32Preset, data, size);
}

TEST(Crc32Combine, JoinsStretchesOfShortLengths)
{
    const size_t firstLengths[] = {0, 1, 17, 1000};
    const size_t secondLengths[] = {0, 1, 15, 16, 17, 64, 4099};
    const std::vector<unsigned char> bytes = RandomBytes(1000 + 4099, 5);
    for (size_t lengthA : firstLengths) {
        for (size_t lengthB : secondLengths) {
            SCOPED_TRACE(testing::Message() << lengthA << " then " << lengthB << " bytes");
            const unsigned char* a = bytes.data();
            const unsigned char* b = bytes.data() + lengthA;
            EXPECT_EQ(ByteTableCrc(a, lengthA + lengthB),
                      Crc32Combine(ByteTableCrc(a, lengthA), ByteTableCrc(b, lengthB), lengthB));
        }
    }
}

// As the worker does it: a buffer cut into two to four stretches (some of them empty), each
// checked from the preset with the fast kernel, the finished values joined in order.
TEST(Crc32Combine, JoinsRandomSplitsOfRandomBuffers)
{
    std::mt19937 generator(6);
    for (int round = 0; round < 60; ++round) {
        const size_t size = generator() % 200000;
        const std::vector<unsigned char> bytes = RandomBytes(size, generator());
        std::vector<size_t> cuts = {0, size};
        const size_t stretches = 2 + generator() % 3;
        for (size_t i = 1; i < stretches; ++i) {
            cuts.push_back(size == 0 ? 0 : generator() % (size + 1));
        }
        std::sort(cuts.begin(), cuts.end());
        uint32_t crc = 0;
        for (size_t i = 0; i + 1 < cuts.size(); ++i) {
            const size_t length = cuts[i + 1] - cuts[i];
            const uint32_t stretch = ~Crc32Update(kCrc32Preset, bytes.data() + cuts[i], length);
            crc = Crc32Combine(crc, stretch, length);
        }
        SCOPED_TRACE(testing::Message() << size << " bytes in " << stretches << " stretches");
        EXPECT_EQ(ByteTableCrc(bytes.data(), size), crc);
    }
}

TEST(Crc32Combine, ShiftEqualsFeedingZeroBytes)
{
    const unsigned char zero = 0;
    std::mt19937 generator(7);
    for (int round = 0; round < 4; ++round) {
        const uint32_t initial = static_cast<uint32_t>(generator());
        uint32_t expected = initial;
        for (uint64_t length = 0; length <= 3000; ++length) {
            const uint32_t actual = Crc32ShiftByZeros(initial, length);
            if (actual != expected) {
                ADD_FAILURE() << "length " << length << ": " << std::hex << actual << " instead of "
                              << expected;
                return;
            }
            expected = Crc32UpdateBytewise(expected, &zero, 1);
        }
    }
}

// The effect of a run of zero bytes on the register, a linear map over GF(2), as a 32x32 bit
// matrix built from the byte table alone: column i is the image of register bit i. Raising it
// to a power by repeated squaring gives runs of any length, an independent route to the
// checksum of stretches too long to feed byte by byte in a test.
using BitMatrix = std::array<uint32_t, 32>;

uint32_t Apply(const BitMatrix& matrix, uint32_t reg)
{
    uint32_t image = 0;
    for (int bit = 0; bit < 32; ++bit) {
        if ((reg >> bit & 1) != 0) {
            image ^= matrix[bit];
        }
    }
    return image;
}

BitMatrix Compose(const BitMatrix& outer, const BitMatrix& inner)
{
    BitMatrix product{};
    for (int bit = 0; bit < 32; ++bit) {
        product[bit] = Apply(outer, inner[bit]);
    }
    return product;
}

BitMatrix ZeroRunMatrix(uint64_t length)
{
    const unsigned char zero = 0;
    BitMatrix power{};
    BitMatrix result{};
    for (int bit = 0; bit < 32; ++bit) {
        power[bit] = Crc32UpdateBytewise(uint32_t{1} << bit, &zero, 1);
        result[bit] = uint32_t{1} << bit;
    }
    for (; length != 0; length >>= 1) {
        if ((length & 1) != 0) {
            result = Compose(power, result);
        }
        power = Compose(power, power);
    }
    return result;
}

TEST(Crc32Combine, ZeroRunMatrixAgreesWithTheByteTable)
{
    const std::vector<unsigned char> zeros(70000, 0);
    const uint64_t lengths[] = {0, 1, 2, 3, 255, 4096, 65537, 70000};
    for (uint64_t length : lengths) {
        SCOPED_TRACE(testing::Message() << length << " zero bytes");
        const BitMatrix matrix = ZeroRunMatrix(length);
        for (uint32_t reg : {kCrc32Preset, 0x12345678u, 0x80000001u}) {
            EXPECT_EQ(Crc32UpdateBytewise(reg, zeros.data(), length), Apply(matrix, reg));
        }
    }
}

// Stretches around and past 4 GiB: a random stretch followed by a run of zero bytes, whose
// checksums come from the matrix route.
TEST(Crc32Combine, JoinsStretchesAroundAndPast4GiB)
{
    const uint64_t k4GiB = uint64_t{1} << 32;
    const uint64_t lengths[] = {k4GiB - 1,         k4GiB,       k4GiB + 1, 5 * k4GiB / 4 + 3,
                                uint64_t{1} << 40, ~uint64_t{0}};
    const std::vector<unsigned char> first = RandomBytes(100, 8);
    const uint32_t regA = Crc32UpdateBytewise(kCrc32Preset, first.data(), first.size());
    for (uint64_t length : lengths) {
        SCOPED_TRACE(testing::Message() << length << " zero bytes");
        const BitMatrix matrix = ZeroRunMatrix(length);
        EXPECT_EQ(Apply(matrix, regA), Crc32ShiftByZeros(regA, length));
        const uint32_t crcOfZeros = ~Apply(matrix, kCrc32Preset);
        EXPECT_EQ(~Apply(matrix, regA), Crc32Combine(~regA, crcOfZeros, length));
    }
}

}  // namespace
