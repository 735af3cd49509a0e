// The checksum file of a series beside its first part, as the join checks the parts against
// it: the CRC-32 it gives each part of the series and the whole file, and which file it is.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "common/text.h"
#include "fileio/file_io.h"
#include "toolwindow/core/part_names.h"

// A checksum file larger than this is no series' (a line per part of a series of the most
// parts a folder takes is well under it), and is not read.
constexpr int64_t kLargestChecksumFile = 64 * 1024 * 1024;
// A name in a checksum file longer than this, in UTF-16 characters, names no file of the series.
constexpr int kLongestListedName = 1024;

struct ListedPart {
    int64_t number;
    uint32_t crc;
};

struct ListedSeries {
    NameBlock checksumName;  // the checksum file that lists the series
    PageBuffer entries;      // its parts' lines, ListedPart each, in part order
    size_t count;
    int64_t lastListed;  // the highest part number it lists
    bool wholeListed;    // whether it lists the whole file under the base name
    uint32_t wholeCrc;
};

// The checksum file that speaks for the series of base[0..baseLength) in the style: `<base>.sfv`
// when it lists part 1, else the first other `.sfv` in the folder that does. Only a file that
// is well formed and gives no part two checksums counts; any other, or one that cannot be
// read, is passed over. False when none counts.
bool FindListedSeries(const char* base, size_t baseLength, PartStyle style, ListedSeries* series);

// The checksum the series gives part `number`, from the part after the one found last
// (`*cursor`, 0 at first), as the join asks for them in order; false when it lists none.
bool ListedCrcOf(const ListedSeries& series, int64_t number, size_t* cursor, uint32_t* crc);
