// The parts of a series as they lie on disk: which numbers of a base name's parts exist in its
// folder, found in one search of the folder whatever the gaps.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolwindow/core/part_names.h"

enum class PartSearch {
    Found,      // a part in the range exists; *found is the lowest such number
    NoneFound,  // the folder was searched and holds none
    Unknown,    // the folder could not be searched (gone, not listed, no memory to ask)
};

// Looks in the folder of base[0..baseLength) for names of the style's parts numbered from
// `from` to `highest`, as BuildPartName writes them.
PartSearch FindPartFrom(const char* base, size_t baseLength, PartStyle style, int64_t from, int64_t highest,
                        int64_t* found);

// Whether the folder holds a file or a folder of the name, so that a file of that name cannot
// be created; false also when the name cannot be asked about.
bool NameTaken(const char* name);
