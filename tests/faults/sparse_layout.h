// Large files that take next to no room: zero bytes with a few stretches of pattern bytes,
// made sparse where the file system can. What such a file holds is known from its layout, so
// the CRC-32 of any first stretch of it is computed here without reading it.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "checksum/core/crc32.h"
#include "support/test_support.h"

namespace faulttest {

struct Stretch {
    int64_t offset;
    std::vector<uint8_t> bytes;
};

// Stretches in ascending order that do not overlap.
struct Layout {
    int64_t size = 0;
    std::vector<Stretch> stretches;
};

// A layout of the size with stretches at the start, across a third and the middle of it and
// at the very end; `seed` makes its bytes its own.
inline Layout SpreadLayout(int64_t size, uint32_t seed)
{
    Layout layout;
    layout.size = size;
    layout.stretches.push_back({0, testsupport::PatternBytes(3000, seed)});
    layout.stretches.push_back({size / 3 - 7, testsupport::PatternBytes(20, seed + 1)});
    layout.stretches.push_back({size / 2 + 12345, testsupport::PatternBytes(5000, seed + 2)});
    layout.stretches.push_back({size - 100, testsupport::PatternBytes(100, seed + 3)});
    return layout;
}

// A layout of the size with a short stretch in every `step` bytes, at an offset in the step
// that moves from one step to the next, and one at the very end: wherever a slice of it went
// astray, it carries bytes that show.
inline Layout StripedLayout(int64_t size, int64_t step, uint32_t seed)
{
    constexpr size_t kStripe = 61;
    Layout layout;
    layout.size = size;
    for (int64_t i = 0; (i + 1) * step <= size - 200; ++i) {
        const int64_t within = (i * 4099) % (step - static_cast<int64_t>(kStripe));
        layout.stretches.push_back(
            {i * step + within, testsupport::PatternBytes(kStripe, seed + static_cast<uint32_t>(i))});
    }
    layout.stretches.push_back({size - 100, testsupport::PatternBytes(100, seed - 1)});
    return layout;
}

// The layouts one after the other, as a join of them gives them.
inline Layout Concatenated(const std::vector<Layout>& layouts)
{
    Layout all;
    for (const Layout& layout : layouts) {
        for (const Stretch& stretch : layout.stretches) {
            all.stretches.push_back({all.size + stretch.offset, stretch.bytes});
        }
        all.size += layout.size;
    }
    return all;
}

inline bool WriteAt(HANDLE file, int64_t offset, const std::vector<uint8_t>& bytes)
{
    LARGE_INTEGER at;
    at.QuadPart = offset;
    DWORD written = 0;
    return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) &&
           WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

inline bool MakeLayoutFile(const std::string& path, const Layout& layout)
{
    if (!testsupport::MakeZeroFile(path, layout.size)) {
        return false;
    }
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool ok = true;
    for (const Stretch& stretch : layout.stretches) {
        ok = ok && WriteAt(file, stretch.offset, stretch.bytes);
    }
    return CloseHandle(file) && ok;
}

// The finished CRC-32 of the layout's first `length` bytes: the stretches fed eight bytes a
// step, the zero bytes between them by shifting the register.
inline uint32_t LayoutCrc(const Layout& layout, int64_t length)
{
    uint32_t reg = kCrc32Preset;
    int64_t at = 0;
    for (const Stretch& stretch : layout.stretches) {
        if (stretch.offset >= length) {
            break;
        }
        reg = Crc32ShiftByZeros(reg, static_cast<uint64_t>(stretch.offset - at));
        const int64_t take =
            std::min<int64_t>(static_cast<int64_t>(stretch.bytes.size()), length - stretch.offset);
        reg = Crc32UpdateSlicing8(reg, stretch.bytes.data(), static_cast<size_t>(take));
        at = stretch.offset + take;
    }
    reg = Crc32ShiftByZeros(reg, static_cast<uint64_t>(length - at));
    return ~reg;
}

inline uint32_t LayoutCrc(const Layout& layout)
{
    return LayoutCrc(layout, layout.size);
}

// The bytes of the files one after the other, as read from disk: how many and their CRC-32.
struct Digest {
    int64_t size = 0;
    uint32_t crc = 0;
    bool read = false;  // every file could be read to its end
};

inline Digest DigestOf(const std::vector<std::string>& files)
{
    Digest digest;
    std::vector<uint8_t> piece(1 << 20);
    uint32_t reg = kCrc32Preset;
    for (const std::string& path : files) {
        HANDLE file =
            CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            return digest;
        }
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(file, piece.data(), static_cast<DWORD>(piece.size()), &got, nullptr)) {
                CloseHandle(file);
                return digest;
            }
            if (got == 0) {
                break;
            }
            reg = Crc32UpdateSlicing8(reg, piece.data(), got);
            digest.size += got;
        }
        CloseHandle(file);
    }
    digest.crc = ~reg;
    digest.read = true;
    return digest;
}

}  // namespace faulttest
