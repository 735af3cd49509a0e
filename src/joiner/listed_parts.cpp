#include "joiner/listed_parts.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/owner.h"
#include "fileio/system_names.h"
#include "toolwindow/core/checksum_file.h"

namespace {

ListedPart* Entries(const ListedSeries& series)
{
    return reinterpret_cast<ListedPart*>(series.entries.get());
}

// The name of a line in UTF-16; false for a name no file of the series can have.
bool WideNameOf(std::string_view name, wchar_t (&wide)[kLongestListedName], int* length)
{
    if (name.size() >= static_cast<size_t>(kLongestListedName)) {
        return false;
    }
    *length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), static_cast<int>(name.size()),
                                  wide, kLongestListedName);
    return *length > 0;
}

bool SameIgnoringCase(const wchar_t* one, int oneLength, const wchar_t* two, int twoLength)
{
    // As the file system compares names: each character by its upper case, in no language's
    // order, so that "FILM.AVI.001" is a line for film.avi.001 and nothing else is.
    return CompareStringOrdinal(one, oneLength, two, twoLength, TRUE) == CSTR_EQUAL;
}

// What a line's name is to the series whose file name (without folder) is `baseFile`: its
// part `*number`, the whole file (0), or neither (false).
bool SeriesNumberOf(std::string_view name, const wchar_t* baseFile, int baseFileLength, PartStyle style,
                    int64_t* number)
{
    wchar_t wide[kLongestListedName];
    int length = 0;
    if (!WideNameOf(name, wide, &length)) {
        return false;
    }
    if (SameIgnoringCase(wide, length, baseFile, baseFileLength)) {
        *number = 0;
        return true;
    }
    if (length <= baseFileLength + 1 || !SameIgnoringCase(wide, baseFileLength, baseFile, baseFileLength) ||
        wide[baseFileLength] != L'.') {
        return false;
    }
    // A part number is ASCII digits, as ParsePartSuffix reads them.
    char suffix[kPartSuffixRoom];
    const int digits = length - baseFileLength - 1;
    if (digits >= static_cast<int>(sizeof suffix)) {
        return false;
    }
    for (int k = 0; k < digits; ++k) {
        const wchar_t c = wide[baseFileLength + 1 + k];
        if (c >= 0x80) {
            return false;
        }
        suffix[k] = static_cast<char>(c);
    }
    suffix[digits] = '\0';
    return ParsePartSuffix(suffix, style, number) && *number >= 1;
}

// The whole text of a checksum file, in `*text`; false when it cannot be read or is too large.
bool ReadChecksumText(const char* name, PageBuffer* text, size_t* size)
{
    const FileOwner file = OpenForReading(name);
    int64_t bytes = 0;
    if (!file || !FileSizeOf(file.get(), &bytes) || bytes <= 0 || bytes > kLargestChecksumFile) {
        return false;
    }
    *text = AllocatePageBuffer(static_cast<size_t>(bytes));
    *size = static_cast<size_t>(bytes);
    return *text && ReadFileAt(file.get(), 0, text->get(), static_cast<DWORD>(bytes));
}

// Reads the checksum file `name` for the series; true when it is well formed, lists part 1 and
// gives no part, nor the whole file, two checksums.
bool ReadListedSeries(const char* name, const wchar_t* baseFile, PartStyle style, ListedSeries* series)
{
    PageBuffer text;
    size_t size = 0;
    if (!ReadChecksumText(name, &text, &size)) {
        return false;
    }
    const std::string_view all(reinterpret_cast<const char*>(text.get()), size);
    if (!IsWellFormedChecksumText(all)) {
        return false;
    }
    const int baseFileLength = static_cast<int>(wcslen(baseFile));
    size_t lines = 0;
    for (const char c : all) {
        lines += c == '\n' || c == '\r' ? 1 : 0;
    }
    series->entries = AllocatePageBuffer((lines + 1) * sizeof(ListedPart));
    if (!series->entries) {
        return false;
    }
    series->count = 0;
    series->wholeListed = false;
    std::string_view rest = all;
    ChecksumLine line{};
    for (bool atStart = true; NextChecksumLine(&rest, atStart, &line); atStart = false) {
        int64_t number = 0;
        if (line.kind != ChecksumLineKind::Entry ||
            !SeriesNumberOf(line.name, baseFile, baseFileLength, style, &number)) {
            continue;  // a line for another file
        }
        if (number != 0) {
            Entries(*series)[series->count++] = {number, line.crc};
        } else if (series->wholeListed && series->wholeCrc != line.crc) {
            return false;
        } else {
            series->wholeListed = true;
            series->wholeCrc = line.crc;
        }
    }
    ListedPart* entries = Entries(*series);
    std::sort(entries, entries + series->count,
              [](const ListedPart& a, const ListedPart& b) { return a.number < b.number; });
    for (size_t k = 1; k < series->count; ++k) {
        if (entries[k].number == entries[k - 1].number && entries[k].crc != entries[k - 1].crc) {
            return false;  // which of the two would a part be held against?
        }
    }
    if (series->count == 0 || entries[0].number != 1) {
        return false;  // it does not speak for this series
    }
    series->lastListed = entries[series->count - 1].number;
    series->checksumName = AllocateNameBlock(strlen(name) + 1);
    if (!series->checksumName) {
        return false;
    }
    lstrcpyA(series->checksumName.get(), name);
    return true;
}

bool EndsWithChecksumEnding(const wchar_t* name)
{
    constexpr wchar_t kEnding[] = L".sfv";
    constexpr int kEndingLength = static_cast<int>(sizeof kEnding / sizeof kEnding[0]) - 1;
    const int length = static_cast<int>(wcslen(name));
    return length > kEndingLength &&
           SameIgnoringCase(name + length - kEndingLength, kEndingLength, kEnding, kEndingLength);
}

// The other checksum files of the folder, in the order the folder lists them, until one speaks
// for the series.
bool FindOtherListedSeries(const char* base, size_t nameStart, const wchar_t* baseFile, PartStyle style,
                           const wchar_t* ownName, ListedSeries* series)
{
    const NameBlock pattern = AllocateNameBlock(nameStart + sizeof "*.sfv");
    if (!pattern) {
        return false;
    }
    lstrcpynA(pattern.get(), base, static_cast<int>(nameStart) + 1);
    lstrcatA(pattern.get(), "*.sfv");
    const WideText systemPattern = SystemNameOf(pattern.get());
    if (!systemPattern) {
        return false;
    }
    WIN32_FIND_DATAW entry;
    const FindOwner search(FindFirstFileW(systemPattern.get(), &entry));
    if (!search) {
        return false;
    }
    do {
        // The pattern matches short names too ("a.sfvx" as "A~1.SFV"): the long name must end so.
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !EndsWithChecksumEnding(entry.cFileName) ||
            SameIgnoringCase(entry.cFileName, -1, ownName, -1)) {
            continue;
        }
        const NameBlock file = Utf8Of(entry.cFileName);
        const NameBlock path = file ? AllocateNameBlock(nameStart + strlen(file.get()) + 1) : NameBlock();
        if (!path) {
            return false;
        }
        lstrcpynA(path.get(), base, static_cast<int>(nameStart) + 1);
        lstrcatA(path.get(), file.get());
        if (ReadListedSeries(path.get(), baseFile, style, series)) {
            return true;
        }
    } while (FindNextFileW(search.get(), &entry));
    return false;
}

}  // namespace

bool FindListedSeries(const char* base, size_t baseLength, PartStyle style, ListedSeries* series)
{
    const size_t nameStart = FileNameStart(std::string_view(base, baseLength));
    const NameBlock own = AllocateNameBlock(baseLength + sizeof kChecksumFileEnding);
    if (!own) {
        return false;
    }
    lstrcpynA(own.get(), base, static_cast<int>(baseLength) + 1);
    lstrcatA(own.get(), kChecksumFileEnding);
    const WideText baseFile = WideOf(own.get() + nameStart);
    if (!baseFile) {
        return false;
    }
    wchar_t* ownFile = baseFile.get();
    const size_t ownLength = wcslen(ownFile);
    const WideText baseOnly = WideOf(own.get() + nameStart);
    if (!baseOnly) {
        return false;
    }
    baseOnly.get()[ownLength - (sizeof kChecksumFileEnding - 1)] = L'\0';
    return ReadListedSeries(own.get(), baseOnly.get(), style, series) ||
           FindOtherListedSeries(base, nameStart, baseOnly.get(), style, ownFile, series);
}

bool ListedCrcOf(const ListedSeries& series, int64_t number, size_t* cursor, uint32_t* crc)
{
    const ListedPart* entries = Entries(series);
    while (*cursor < series.count && entries[*cursor].number < number) {
        ++*cursor;
    }
    if (*cursor < series.count && entries[*cursor].number == number) {
        *crc = entries[*cursor].crc;
        return true;
    }
    return false;
}
