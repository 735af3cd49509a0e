// The names of the files the tools work on. A name the user gives is settled once, when a run
// starts or the command line is read: made full against the folder the program started in
// (never against the process's current folder, which the Open and Save As dialogs of any window
// move while the user browses), and written in its long form, so that a part's name is built or
// recognised from the name the file has, not from an 8.3 alias of it. The workers then open
// every file through the system's own form of that full name: "\\?\" before it, so that the
// file calls take names of any length and any characters without the 259-character limit.
#pragma once

#include <cstddef>

#include "common/text.h"

// Keeps the folder the program started in; at start-up, before any thread or dialog exists.
// False when it cannot be had; relative names then cannot be settled.
bool SaveStartFolder();

// The name settled: full against the start folder and, where the file or its folder exists,
// in its long form; in a block of its own with `extraRoom` bytes more. A drive-relative name
// ("C:film.avi") is taken in the start folder when that lies on its drive, else in the folder
// the system keeps as current for that drive, else at the drive's root. None when there is
// no memory; a name that cannot be made full (no UTF-8, too long) stays as given.
NameBlock SettledNameOf(const char* name, size_t extraRoom = 0);

// The same for a window's own look at a name, in memory of its own that is none of the
// workers'; none when the name cannot be made full or there is no memory.
NameBlock SettledTextOf(const char* name);

// Whether the last component of a settled name is what looks like an 8.3 alias ("~") that the
// system could not write out: not the name of a file that exists.
bool HoldsAliasNotLengthened(const char* name);

// The system's own form of a full name; none when there is no memory, or the name cannot be
// made a full path. A name whose last component is a legacy device's ("con.mp4") is its
// folder's system form and the component as given, so that it names the file on every
// version of Windows, not the device.
WideText SystemNameOf(const char* name);
// The full path without the "\\?\" form, for the calls that ask about a name's volume.
WideText FullNameOf(const char* name);

// While it lives, a 32-bit program on 64-bit Windows sees its own thread's file calls reach the
// folders they name: System32 and the others the system would quietly swap for their 32-bit
// twins. Each of the workers' own opens is made in one; nothing else on the thread, such as the
// loading of a library, may run inside it.
class RedirectionOff {
public:
    RedirectionOff();
    ~RedirectionOff();
    RedirectionOff(const RedirectionOff&) = delete;
    RedirectionOff& operator=(const RedirectionOff&) = delete;

private:
    void* old_ = nullptr;
    bool off_ = false;
};
