/*
 * Supplies the plain functions that stand in the call table: each packs its arguments into one
 * struct and runs it through that call's chain of fakes. Also works out where a read starts.
 */
#include "support/call_fakes.h"

namespace testsupport {

namespace {

BOOL WINAPI DispatchedRead(HANDLE file, LPVOID buffer, DWORD size, LPDWORD got, LPOVERLAPPED overlapped)
{
    return Dispatcher<ReadCall>::Run({file, buffer, size, got, overlapped});
}

BOOL WINAPI DispatchedWrite(HANDLE file, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped)
{
    return Dispatcher<WriteCall>::Run({file, data, size, written, overlapped});
}

HANDLE DispatchedOpen(const char* name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                      DWORD disposition, DWORD attributes, HANDLE templateFile)
{
    // The braces fill the struct by field order, and several neighbours are DWORDs, so a swapped
    // pair would still compile.
    return Dispatcher<OpenCall>::Run({name, access, share, security, disposition, attributes, templateFile});
}

HANDLE DispatchedThreadStart(ThreadRole role, LPSECURITY_ATTRIBUTES security, SIZE_T stack,
                             LPTHREAD_START_ROUTINE routine, LPVOID parameter, DWORD flags, LPDWORD id)
{
    return Dispatcher<ThreadCall>::Run({role, security, stack, routine, parameter, flags, id});
}

void* DispatchedBlock(BlockRole role, size_t size)
{
    return Dispatcher<BlockCall>::Run({role, size});
}

}  // namespace

// Add compares the table's slot with this pointer, so it must be the same on each call; otherwise
// the dispatcher could become its own chain's end and recurse.
ReadFileCall CallTraits<ReadCall>::Dispatching()
{
    return DispatchedRead;
}

WriteFileCall CallTraits<WriteCall>::Dispatching()
{
    return DispatchedWrite;
}

CreateFileCall CallTraits<OpenCall>::Dispatching()
{
    return DispatchedOpen;
}

StartThreadCall CallTraits<ThreadCall>::Dispatching()
{
    return DispatchedThreadStart;
}

AllocateBlockCall CallTraits<BlockCall>::Dispatching()
{
    return DispatchedBlock;
}

bool ReadPosition(const ReadCall& call, int64_t* position)
{
    // The high half is widened before the shift: OffsetHigh 1 and Offset 16 give 4294967312.
    if (call.overlapped) {
        *position = (int64_t{call.overlapped->OffsetHigh} << 32) | call.overlapped->Offset;
        return true;
    }
    LARGE_INTEGER now = {};
    const LARGE_INTEGER zero = {};
    // Moving by zero from the current place reports the file pointer without changing it.
    if (!SetFilePointerEx(call.file, zero, &now, FILE_CURRENT)) {
        return false;
    }
    *position = now.QuadPart;
    return true;
}

}  // namespace testsupport
