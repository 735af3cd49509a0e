// The names that older Windows take for a device in every folder: CON, PRN, AUX, NUL, COM1 to
// COM9 and LPT1 to LPT9 (and COM and LPT with a superscript 1, 2 or 3), whatever the extension.
// Before Windows 11 "con.mp4" in any folder is the console; on 11 only the bare name is a device.
// Such a file, made on 11, elsewhere or by a camera, is read through a form of its name that the
// system does not parse; the program never makes one, which Windows 10 could not open or delete.
#pragma once

#include <cstddef>

// Where the last component of a UTF-8 name starts: after its last "\", "/" or drive colon.
size_t LastComponentStart(const char* name);

// Whether the last component of a UTF-8 name has a device's name as its stem: the text before
// its first dot or colon, with the spaces at the end of it left out, in any case.
bool NamesLegacyDevice(const char* name);
