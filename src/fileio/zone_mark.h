// The mark Windows puts on a downloaded file: the stream named Zone.Identifier, which holds the
// zone the file came from and often the addresses it came from (a long signed download address
// makes it several kilobytes). Windows and the programs that open a file warn of where it came
// from by it, so a file rebuilt from marked parts keeps the mark.
#pragma once

#include <windows.h>

// The stream's name after a file's.
constexpr char kZoneMarkStream[] = ":Zone.Identifier";
// The mark written when the source's mark exists but cannot be read whole: the internet zone,
// the one Windows warns of.
constexpr char kInternetZoneMark[] = "[ZoneTransfer]\r\nZoneId=3\r\n";
// The mark is copied through a buffer of this size, however large it is.
constexpr DWORD kZoneMarkChunk = 4096;

// Gives the file `to`, just created, the mark of the file `from`, whole. A source without a
// mark, or a drive without streams, leaves `to` as it is.
void CopyZoneMark(const char* from, const char* to);
