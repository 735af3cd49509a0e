// What the tests of many windows at once share: the four kinds of tool window, each one's idle
// title, and the names of a series' parts in the three-digit style.
#pragma once

#include <windows.h>

#include <string>

#include "checksum/checksum.h"
#include "comparer/comparer.h"
#include "joiner/joiner.h"
#include "splitter/splitter.h"

namespace faulttest {

enum class Kind { Crc, Compare, Split, Join };

inline const char* IdleTitle(Kind kind)
{
    switch (kind) {
    case Kind::Split:
        return kSplitterTitle;
    case Kind::Join:
        return kJoinerTitle;
    case Kind::Compare:
        return kComparerTitle;
    case Kind::Crc:
        break;
    }
    return kCrcTitle;
}

// Part `number` of the series named after `base`, as ".001" names it.
inline std::string Part(const std::string& base, int number)
{
    char suffix[8];
    wsprintfA(suffix, ".%03d", number);
    return base + suffix;
}

}  // namespace faulttest
