#include "checksum/core/crc32.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define PELKARON_CRC32_CLMUL 1
#include <immintrin.h>
#endif

namespace {

using SliceTables = std::array<std::array<uint32_t, 256>, 8>;

// Table k gives the effect of a byte that still has k bytes after it in an eight-byte step.
constexpr SliceTables MakeSliceTables()
{
    SliceTables tables{};
    tables[0] = kCrc32Table;
    for (size_t k = 1; k < tables.size(); ++k) {
        for (size_t n = 0; n < 256; ++n) {
            const uint32_t previous = tables[k - 1][n];
            tables[k][n] = (previous >> 8) ^ kCrc32Table[previous & 0xFF];
        }
    }
    return tables;
}

constexpr SliceTables kSliceTables = MakeSliceTables();

// a times b modulo the generator, both reflected like the register (bit 31 is x^0): b is
// multiplied by x once per bit of a, from x^0 up, and added where a has that power.
constexpr uint32_t MultiplyModulo(uint32_t a, uint32_t b)
{
    uint32_t product = 0;
    for (int power = 0; power < 32; ++power) {
        if ((a >> (31 - power) & 1) != 0) {
            product ^= b;
        }
        b = (b >> 1) ^ ((b & 1) != 0 ? kCrc32Polynomial : 0);
    }
    return product;
}

using ZeroShiftTable = std::array<uint32_t, 64>;

// Entry k is x^(8 * 2^k) modulo the generator: the effect of 2^k zero bytes on the register.
// Each is the square of the one before, starting from x^8, the effect of one zero byte.
constexpr ZeroShiftTable MakeZeroShiftTable()
{
    ZeroShiftTable table{};
    table[0] = 0x00800000u;  // x^8
    for (size_t k = 1; k < table.size(); ++k) {
        table[k] = MultiplyModulo(table[k - 1], table[k - 1]);
    }
    return table;
}

constexpr ZeroShiftTable kZeroShiftTable = MakeZeroShiftTable();

uint32_t LoadLittleEndian32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

#if PELKARON_CRC32_CLMUL

// The constants of the folding below. A 128-bit block holds its bytes in the register's
// reflected order, bit 0 being the highest power of x. Carrying a block D bits further on
// multiplies its low 64 bits, the higher powers, by x^(D+64) and its high 64 bits by x^D,
// modulo the generator. Each constant is a 32-bit remainder shifted left by one, the place that
// a reflected carry-less product loses; so placed, it brings a factor x^32 of its own, which is
// why the remainders taken are those of x^(D+32) and x^(D-32).

// x^n modulo the generator, reflected like the register (bit 31 is x^0).
constexpr uint32_t PowerOfXModulo(int n)
{
    uint32_t reg = 0x80000000u;
    for (int i = 0; i < n; ++i) {
        reg = (reg >> 1) ^ ((reg & 1) != 0 ? kCrc32Polynomial : 0);
    }
    return reg;
}

constexpr uint64_t FoldConstant(int n)
{
    return static_cast<uint64_t>(PowerOfXModulo(n)) << 1;
}

constexpr uint64_t Reflect(uint64_t value, int bits)
{
    uint64_t reflected = 0;
    for (int i = 0; i < bits; ++i) {
        if ((value >> i & 1) != 0) {
            reflected |= uint64_t{1} << (bits - 1 - i);
        }
    }
    return reflected;
}

// The 33-bit generator, x^32 included, in the reflected order of the fold constants.
constexpr uint64_t kGenerator33 = static_cast<uint64_t>(kCrc32Polynomial) << 1 | 1;

// floor(x^64 / generator) for the Barrett reduction, reflected over its 33 bits.
constexpr uint64_t BarrettConstant()
{
    const uint64_t generator = Reflect(kGenerator33, 33);  // x^32 + ... + 1 in natural order
    // Dividing x^64 by a polynomial of degree 32: the first quotient bit, at x^32, subtracts
    // generator * x^32, whose x^64 term cancels that of the dividend. What is left fits in
    // 64 bits and is the shifted generator, the shift dropping its x^64 bit.
    uint64_t quotient = uint64_t{1} << 32;
    uint64_t dividend = generator << 32;
    for (int degree = 63; degree >= 32; --degree) {
        if ((dividend >> degree & 1) != 0) {
            quotient |= uint64_t{1} << (degree - 32);
            dividend ^= generator << (degree - 32);
        }
    }
    return Reflect(quotient, 33);
}

constexpr uint64_t kFold512Low = FoldConstant(4 * 128 + 32);
constexpr uint64_t kFold512High = FoldConstant(4 * 128 - 32);
constexpr uint64_t kFold128Low = FoldConstant(128 + 32);
constexpr uint64_t kFold128High = FoldConstant(128 - 32);
constexpr uint64_t kFold64 = FoldConstant(64);
constexpr uint64_t kBarrett = BarrettConstant();

#define PELKARON_CLMUL_TARGET __attribute__((target("pclmul,sse4.1")))

// Multiplies the two halves of block by the two halves of constants and adds next.
PELKARON_CLMUL_TARGET inline __m128i FoldOnto(__m128i block, __m128i constants, __m128i next)
{
    const __m128i low = _mm_clmulepi64_si128(block, constants, 0x00);
    const __m128i high = _mm_clmulepi64_si128(block, constants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

PELKARON_CLMUL_TARGET inline __m128i Set64(uint64_t high, uint64_t low)
{
    return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}

// Needs at least 64 bytes once p is aligned to 16. On 32-bit Windows the stack of a caller
// need not be 16-byte aligned, so the function aligns its own for any spilled vector.
#if defined(__i386__)
__attribute__((force_align_arg_pointer))
#endif
PELKARON_CLMUL_TARGET uint32_t
Crc32UpdateClmul(uint32_t reg, const unsigned char* p, size_t size)
{
    const size_t lead = (16 - (reinterpret_cast<uintptr_t>(p) & 15)) & 15;
    reg = Crc32UpdateSlicing8(reg, p, lead);
    p += lead;
    size -= lead;

    const __m128i* blocks = reinterpret_cast<const __m128i*>(p);
    // The register stands for the x^32 highest terms of what is still to come.
    const __m128i start = _mm_cvtsi32_si128(static_cast<int>(reg));
    __m128i x0 = _mm_xor_si128(_mm_load_si128(blocks + 0), start);
    __m128i x1 = _mm_load_si128(blocks + 1);
    __m128i x2 = _mm_load_si128(blocks + 2);
    __m128i x3 = _mm_load_si128(blocks + 3);
    blocks += 4;
    size -= 64;

    // Four independent chains keep the multiplier busy.
    const __m128i fold512 = Set64(kFold512High, kFold512Low);
    while (size >= 64) {
        x0 = FoldOnto(x0, fold512, _mm_load_si128(blocks + 0));
        x1 = FoldOnto(x1, fold512, _mm_load_si128(blocks + 1));
        x2 = FoldOnto(x2, fold512, _mm_load_si128(blocks + 2));
        x3 = FoldOnto(x3, fold512, _mm_load_si128(blocks + 3));
        blocks += 4;
        size -= 64;
    }

    const __m128i fold128 = Set64(kFold128High, kFold128Low);
    __m128i x = FoldOnto(x0, fold128, x1);
    x = FoldOnto(x, fold128, x2);
    x = FoldOnto(x, fold128, x3);
    while (size >= 16) {
        x = FoldOnto(x, fold128, _mm_load_si128(blocks));
        ++blocks;
        size -= 16;
    }

    // The register is now x times x^32 modulo the generator. The 64 higher powers are folded
    // onto the lower ones, leaving 96 bits, then the 32 highest of those, leaving 64.
    const __m128i low32 = _mm_set_epi32(0, 0, 0, -1);
    x = _mm_xor_si128(_mm_clmulepi64_si128(x, fold128, 0x10), _mm_srli_si128(x, 8));
    x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), Set64(0, kFold64), 0x00),
                      _mm_srli_si128(x, 4));

    // Barrett reduction: the quotient by the generator from its reciprocal, then the remainder.
    const __m128i barrett = Set64(kBarrett, kGenerator33);
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, low32), barrett, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
    reg = static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(x, t), 1));

    return Crc32UpdateSlicing8(reg, blocks, size);
}

bool ProcessorHasCarrylessMultiply()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}

#endif

}  // namespace

uint32_t Crc32UpdateBytewise(uint32_t reg, const void* data, size_t size)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        reg = (reg >> 8) ^ kCrc32Table[(reg ^ p[i]) & 0xFF];
    }
    return reg;
}

uint32_t Crc32UpdateSlicing8(uint32_t reg, const void* data, size_t size)
{
    const unsigned char* p = static_cast<const unsigned char*>(data);
    while (size >= 8) {
        const uint32_t one = LoadLittleEndian32(p) ^ reg;
        const uint32_t two = LoadLittleEndian32(p + 4);
        reg = kSliceTables[7][one & 0xFF] ^ kSliceTables[6][(one >> 8) & 0xFF] ^
              kSliceTables[5][(one >> 16) & 0xFF] ^ kSliceTables[4][one >> 24] ^ kSliceTables[3][two & 0xFF] ^
              kSliceTables[2][(two >> 8) & 0xFF] ^ kSliceTables[1][(two >> 16) & 0xFF] ^
              kSliceTables[0][two >> 24];
        p += 8;
        size -= 8;
    }
    return Crc32UpdateBytewise(reg, p, size);
}

bool Crc32UsesCarrylessMultiply()
{
#if PELKARON_CRC32_CLMUL
    static const bool available = ProcessorHasCarrylessMultiply();
    return available;
#else
    return false;
#endif
}

uint32_t Crc32Update(uint32_t reg, const void* data, size_t size)
{
#if PELKARON_CRC32_CLMUL
    // Below this size the set-up and the final reduction cost more than they save; it also
    // leaves 64 bytes after the alignment that the folding needs.
    constexpr size_t kFoldingThreshold = 128;
    if (size >= kFoldingThreshold && Crc32UsesCarrylessMultiply()) {
        return Crc32UpdateClmul(reg, static_cast<const unsigned char*>(data), size);
    }
#endif
    return Crc32UpdateSlicing8(reg, data, size);
}

uint32_t Crc32Of(const void* data, size_t size)
{
    return ~Crc32Update(kCrc32Preset, data, size);
}

uint32_t Crc32ShiftByZeros(uint32_t reg, uint64_t length)
{
    for (size_t k = 0; length != 0; ++k, length >>= 1) {
        if ((length & 1) != 0) {
            reg = MultiplyModulo(kZeroShiftTable[k], reg);
        }
    }
    return reg;
}

// The register after A and B is A's register carried over B's length plus B's bytes' own
// effect. Carrying A's finished CRC instead adds the all-ones complement carried over B's
// length, which is just the effect of the preset that B's finished CRC holds: the two cancel.
uint32_t Crc32Combine(uint32_t crcA, uint32_t crcB, uint64_t lengthB)
{
    return Crc32ShiftByZeros(crcA, lengthB) ^ crcB;
}
