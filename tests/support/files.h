// Files of the test's own: a temporary folder, files of given bytes and sizes (sparse files of
// several GiB included), what a folder holds, whether anyone still holds a file open, and a
// reference CRC-32 of a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolwindow/core/part_names.h"

namespace testsupport {

// A folder of the test's own, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "\\" + name; }
    // A folder inside it whose full path is `fullLength` characters long, made now; past the
    // 259 characters of the old calls it is reached only in the system's long form.
    std::string Deep(size_t fullLength) const;

private:
    std::string path_;
};

// Every file helper takes UTF-8 names of any length and makes, reads and finds the files with
// the wide calls, whatever the system's code page.
bool FileExists(const std::string& path);
// The UTF-8 form of a wide text, and the wide form of a UTF-8 one.
std::string Narrow(const std::wstring& text);
std::wstring Wide(const std::string& text);
// The folder this test program lies in, with its backslash: the other programs of the build
// lie beside it.
std::string OwnFolder();
// A name of exactly `length` characters under C:\, folders of at most 100 characters each; no
// such file exists. For fields and drops.
std::string LongName(size_t length);
// A file of the given size whose content is all zero bytes, made sparse where the file
// system can, so that a large size takes no room.
bool MakeZeroFile(const std::string& path, int64_t size);
// The names in the folder, sorted; no "." or "..".
std::vector<std::string> FolderNames(const std::string& path);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// Writes the bytes at the offset of an existing file, which grows as needed; the bytes
// before the offset that were never written read as zero.
bool WriteBytesAt(const std::string& path, int64_t offset, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::string& path);
int64_t FileSize(const std::string& path);
// The name of a part as the user sees it: the base, a dot and the number, padded to three or
// four digits in the padded styles. Written out here on its own, not with the program's code.
std::string PartName(const std::string& base, PartStyle style, int64_t number);

// While it lives, the program takes relative names as if it had started in `folder`, which is
// also the current folder; both come back after.
class StartedIn {
public:
    explicit StartedIn(const std::string& folder);
    ~StartedIn();
    StartedIn(const StartedIn&) = delete;
    StartedIn& operator=(const StartedIn&) = delete;

private:
    std::wstring previous_;
};
// The current folder now, in UTF-8, without a backslash at its end.
std::string CurrentFolder();

// Bytes that differ from one offset to the next, so a misplaced slice shows.
std::vector<uint8_t> PatternBytes(size_t size, uint32_t seed = 1);

// True when nobody holds the file open: an open that shares nothing succeeds only then.
bool NobodyHoldsOpen(const std::string& path);
// Bytes free for this process on the volume that holds the path.
uint64_t FreeBytesAt(const std::string& path);

// The CRC-32 of the whole file, read in 1 MiB pieces and computed eight bytes a step, which is
// not the kernel the checksum window runs on a processor with carry-less multiplication.
// The text is "%08x" of the CRC, or empty when the file cannot be read.
std::string ReferenceFileCrc(const std::string& path);
// "%08x" of the CRC.
std::string CrcText(uint32_t crc);

}  // namespace testsupport
