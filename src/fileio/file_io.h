// How the tools' workers open, create, read and write files, and the owners that close and
// free what a worker holds on every way out of it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "common/owner.h"
#include "common/text.h"

// Page-aligned memory for a worker's reads and writes: a buffer that starts just past a page
// boundary makes copies out of the page cache several times slower.
using PageBuffer = Owner<PageMemoryTraits<unsigned char>>;

// A block of `size` bytes holding the empty name; none when there is no memory for it.
NameBlock AllocateNameBlock(size_t size);
// None when the memory cannot be had.
PageBuffer AllocatePageBuffer(size_t size);
// An empty list with room for `count` open files; none when the room cannot be had.
FileList AllocateHandleList(size_t count);

// Every file the tools open or create is a disk file: a device (NUL, COM1), a pipe or a FIFO
// would swallow a split, or block a read that neither Cancel nor a close could end. Opening
// anything else fails with ERROR_BAD_DEV_TYPE.
//
// Antivirus, indexers and sync tools open a file for a moment just after it was written; an
// open that meets such a program (ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION) is tried
// again a few times over about two seconds before it fails.

// Opens a file for reading the way every tool does: others may read it, nobody may write.
FileOwner OpenForReading(const char* name);
// Another handle to the very file `file` holds open for reading (not to whatever its name
// names by now), shared as OpenForReading shares: each stretch of a run reads a handle of its
// own, since the system queues the reads made through one handle behind each other.
FileOwner ReopenForReading(HANDLE file);
// Whether two handles hold the same file: false only when the system tells both apart by
// their volume or their index on it. A handle that cannot say which file it holds counts as
// the same, as a reopened handle is.
bool SameFile(HANDLE one, HANDLE two);
// Opens a file for reading that nobody else may open while it is held; with
// `Deletable::Yes` it may also be deleted through the handle (DeleteWhenClosed).
enum class Deletable : bool { No, Yes };
FileOwner OpenAlone(const char* name, Deletable deletable = Deletable::No);
// Marks a file opened deletable for deletion when its handle is closed; false when the
// platform refuses.
bool DeleteWhenClosed(HANDLE file);
// Creates a new file for writing, and for reading back what was written when asked; never
// replaces an existing one.
enum class ReadBack : bool { No, Yes };
FileOwner CreateNewFile(const char* name, ReadBack readBack = ReadBack::No);

// The size of an open file.
bool FileSizeOf(HANDLE file, int64_t* size);
// The size of a named file, asked of its folder without opening it; false when it has none.
bool FileSizeByName(const char* name, int64_t* size);

// Which file a handle or a name stands for: its volume and its index on that volume.
struct FileIdentity {
    DWORD volume;
    DWORD indexHigh;
    DWORD indexLow;
    bool operator==(const FileIdentity&) const = default;
};
bool IdentityOf(HANDLE file, FileIdentity* identity);
// Whether the name still stands for that file; asks for no access, so a file that is held
// open alone, by this program or another, can be told too.
bool NameStillNames(const char* name, const FileIdentity& identity);

// Moves the file pointer to `offset` from the start.
bool SeekFile(HANDLE file, int64_t offset);
// One read, as ReadFile gives it.
bool ReadFromFile(HANDLE file, void* buffer, DWORD size, DWORD* got);
// Reads `size` bytes at `offset`, however many reads that takes; false when the file ends
// or a read fails before.
bool ReadFileAt(HANDLE file, int64_t offset, void* buffer, DWORD size);

// One write, as WriteFile gives it; true only when every byte was written.
bool WriteToFile(HANDLE file, const void* data, DWORD size);

// Puts a file's data on disk.
bool FlushFile(HANDLE file);
// Cuts a file open for writing back to its first `size` bytes, the file pointer left there.
bool CutFileAt(HANDLE file, int64_t size);
