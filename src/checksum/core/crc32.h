#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The CRC-32 of the checksum window: reflected, generator 0x04C11DB7 in its reversed form,
// register preset to all ones and complemented at the end. 0xcbf43926 is the CRC of "123456789".
constexpr uint32_t kCrc32Preset = 0xFFFFFFFFu;
constexpr uint32_t kCrc32Polynomial = 0xEDB88320u;

// Entry n is the register after eight reflected shift steps of n.
constexpr std::array<uint32_t, 256> MakeCrc32Table()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t reg = n;
        for (int bit = 0; bit < 8; ++bit) {
            reg = (reg >> 1) ^ ((reg & 1) != 0 ? kCrc32Polynomial : 0);
        }
        table[n] = reg;
    }
    return table;
}

inline constexpr std::array<uint32_t, 256> kCrc32Table = MakeCrc32Table();

// The update functions take and give the running register: start with kCrc32Preset, feed the
// bytes in order in as many calls as suits, and complement the register at the end. None of
// the functions below keeps state between calls, so any number of threads may call them at once.

// One table lookup per byte.
uint32_t Crc32UpdateBytewise(uint32_t reg, const void* data, size_t size);

// Eight bytes per step through eight tables; the fallback of Crc32Update.
uint32_t Crc32UpdateSlicing8(uint32_t reg, const void* data, size_t size);

// The fastest kernel this processor has: carry-less multiplication when it offers it, else
// slicing by eight.
uint32_t Crc32Update(uint32_t reg, const void* data, size_t size);

// True when Crc32Update uses carry-less multiplication on this processor.
bool Crc32UsesCarrylessMultiply();

// The finished CRC-32 of one buffer.
uint32_t Crc32Of(const void* data, size_t size);

// The register after `length` zero bytes are fed into it, that is reg times x^(8 length)
// modulo the generator; at most 64 multiplications of 32-bit remainders, whatever the length.
uint32_t Crc32ShiftByZeros(uint32_t reg, uint64_t length);

// The finished CRC-32 of a stretch A followed by a stretch B, given the finished CRC-32 of A,
// that of B and the length of B in bytes; as cheap as Crc32ShiftByZeros for that length.
// Stretches checked apart, each from kCrc32Preset, are joined in file order:
// crc = Crc32Combine(crc, crcOfNext, lengthOfNext), starting from the first stretch's CRC (or
// from 0, the CRC of no bytes).
uint32_t Crc32Combine(uint32_t crcA, uint32_t crcB, uint64_t lengthB);
