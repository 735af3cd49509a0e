// The system's own form of a file's name as the user gave it: the full path in UTF-16 with
// "\\?\" before it, so that the file calls take names of any length (and any characters)
// without the 259-character limit; and, for this 32-bit program on 64-bit Windows, the folder
// named System32 taken as the one named, not the 32-bit one the system would quietly give.
#pragma once

#include "common/text.h"

// None when there is no memory, or the name cannot be made a full path.
WideText SystemNameOf(const char* name);
// The full path without the "\\?\" form, for the calls that ask about a name's volume.
WideText FullNameOf(const char* name);
