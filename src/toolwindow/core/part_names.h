#pragma once

#include <cstddef>
#include <cstdint>

// How the parts of a split file are numbered; the index of the splitter's "Extension:" choice.
enum PartStyle : int {
    PartStyleThreeDigit = 0,  // .001 to .999
    PartStyleFourDigit = 1,   // .0001 to .9999
    PartStyleNumbered = 2,    // .1, .2, ... with no limit
};

// What the name of a first part says about its style; a recognised kind is its style plus one.
enum PartKind : int {
    PartKindNone = 0,
    PartKindThreeDigit = 1,
    PartKindFourDigit = 2,
    PartKindNumbered = 3,
};

// The bytes that any part name needs beyond its base name: the dot, the 19 digits of the
// largest part number and the terminator.
constexpr size_t kPartSuffixRoom = 21;

// The highest part number that a style can name: 999, 9999, or INT64_MAX for the numbered style.
int64_t HighestPartNumber(PartStyle style);

// The bytes that the names of a style need beyond the base name, dot and terminator included,
// for every part number up to HighestPartNumber(style).
size_t PartSuffixRoom(PartStyle style);

// name[0..baseLength) holds the base name; writes ".", the part number in the style's form and
// the terminator after it, and returns the length of the whole name. number is 1 or more and
// not above HighestPartNumber(style), so that the name fits in baseLength + PartSuffixRoom(style)
// bytes. The number is written in full every time, so one buffer serves every part in turn.
size_t BuildPartName(char* name, size_t baseLength, PartStyle style, int64_t number);

// Tells whether name is that of a first part (".001", ".0001" or ".1" at its end) and in which
// style. When cut is set and the name is recognised, it is cut at the dot of that ending, which
// leaves the base name; a name that is not recognised is never changed.
PartKind RecognisePartName(char* name, bool cut);

// The number of a part of the style from the text after its base name and dot, such as "007"
// in style 0 or "12" in the numbered style: true only when the text is that number exactly as
// BuildPartName writes it, so "7", "0007" or "007x" are no part of style 0.
bool ParsePartSuffix(const char* suffix, PartStyle style, int64_t* number);

// The style that a recognised kind stands for.
PartStyle StyleOfPartKind(PartKind kind);

// Rewrites a dropped part's name to that of the first part of its series: a name that ends in
// "." and three digits gets "001", else one that ends in "." and four digits gets "0001".
void RewriteDroppedPartName(char* name);
