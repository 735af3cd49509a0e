// One owner for every kind of handle the program takes from the system: it releases what it
// holds when it ends, on every way out of the code that took it, and never twice. Each kind
// says in its traits what its "none" is and how it is released.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <cstddef>
#include <utility>

template <typename Traits>
class Owner {
public:
    using Handle = typename Traits::Handle;

    Owner() = default;
    explicit Owner(Handle handle) : handle_(handle) {}
    Owner(Owner&& other) noexcept : handle_(other.release()) {}
    Owner& operator=(Owner&& other) noexcept
    {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    ~Owner() { reset(); }

    Handle get() const { return handle_; }
    bool valid() const { return handle_ != Traits::None(); }
    explicit operator bool() const { return valid(); }
    // Gives the handle up without releasing it.
    Handle release() { return std::exchange(handle_, Traits::None()); }
    // Releases what it holds now and takes `handle` instead.
    void reset(Handle handle = Traits::None())
    {
        const Handle old = std::exchange(handle_, handle);
        if (old != Traits::None()) {
            Traits::Release(old);
        }
    }
    // For a call that hands its handle back through a pointer: releases what it holds and
    // gives the place to receive the new one.
    Handle* receive()
    {
        reset();
        return &handle_;
    }

private:
    Handle handle_ = Traits::None();
};

// A file or anything else CreateFile opens: none is INVALID_HANDLE_VALUE.
struct FileTraits {
    using Handle = HANDLE;
    static Handle None() { return INVALID_HANDLE_VALUE; }
    static void Release(Handle handle) { CloseHandle(handle); }
};

// A kernel object whose none is null: a thread, an event.
struct KernelTraits {
    using Handle = HANDLE;
    static Handle None() { return nullptr; }
    static void Release(Handle handle) { CloseHandle(handle); }
};

// A search of FindFirstFile.
struct FindTraits {
    using Handle = HANDLE;
    static Handle None() { return INVALID_HANDLE_VALUE; }
    static void Release(Handle handle) { FindClose(handle); }
};

struct RegistryKeyTraits {
    using Handle = HKEY;
    static Handle None() { return nullptr; }
    static void Release(Handle key) { RegCloseKey(key); }
};

// A font, brush or other GDI object; it must not be selected into a device context when it
// is released.
template <typename Object>
struct GdiTraits {
    using Handle = Object;
    static Handle None() { return nullptr; }
    static void Release(Handle object) { DeleteObject(object); }
};

struct IconTraits {
    using Handle = HICON;
    static Handle None() { return nullptr; }
    static void Release(Handle icon) { DestroyIcon(icon); }
};

// Files dropped from the shell.
struct DropTraits {
    using Handle = HDROP;
    static Handle None() { return nullptr; }
    static void Release(Handle drop) { DragFinish(drop); }
};

// A window's device context of GetDC, given back to that window.
struct WindowDc {
    HWND window;
    HDC dc;
    bool operator==(const WindowDc&) const = default;
};
struct WindowDcTraits {
    using Handle = WindowDc;
    static Handle None() { return {nullptr, nullptr}; }
    static void Release(Handle handle) { ReleaseDC(handle.window, handle.dc); }
};

// A window's painting between BeginPaint and EndPaint.
struct Painting {
    HWND window;
    PAINTSTRUCT* paint;
    bool operator==(const Painting&) const = default;
};
struct PaintingTraits {
    using Handle = Painting;
    static Handle None() { return {nullptr, nullptr}; }
    static void Release(Handle handle) { EndPaint(handle.window, handle.paint); }
};

// Fixed memory of GlobalAlloc.
template <typename T>
struct GlobalMemoryTraits {
    using Handle = T*;
    static Handle None() { return nullptr; }
    static void Release(Handle data) { GlobalFree(data); }
};

// Memory the system hands back to be freed with LocalFree (CommandLineToArgvW).
template <typename T>
struct LocalMemoryTraits {
    using Handle = T*;
    static Handle None() { return nullptr; }
    static void Release(Handle data) { LocalFree(data); }
};

// Pages of VirtualAlloc.
template <typename T>
struct PageMemoryTraits {
    using Handle = T*;
    static Handle None() { return nullptr; }
    static void Release(Handle data) { VirtualFree(data, 0, MEM_RELEASE); }
};

// A COM interface pointer, one reference of it.
template <typename Interface>
struct ComTraits {
    using Handle = Interface*;
    static Handle None() { return nullptr; }
    static void Release(Handle object) { object->Release(); }
};

using FileOwner = Owner<FileTraits>;
using KernelOwner = Owner<KernelTraits>;
using FindOwner = Owner<FindTraits>;
using RegistryKey = Owner<RegistryKeyTraits>;
using FontOwner = Owner<GdiTraits<HFONT>>;
using BrushOwner = Owner<GdiTraits<HBRUSH>>;
using IconOwner = Owner<IconTraits>;
using DropOwner = Owner<DropTraits>;
using WindowDcOwner = Owner<WindowDcTraits>;
using PaintingOwner = Owner<PaintingTraits>;

// Files held open together, their handles in pages of their own, as many as the pages were
// had for: every handle still in the list is closed, and the pages given back, when the list
// ends. The pages are asked for where memory comes from; the list only holds them.
class FileList {
public:
    FileList() = default;
    // Takes the pages at `room` (of VirtualAlloc), which hold `capacity` handles; none is an
    // empty list with no room at all.
    FileList(HANDLE* room, size_t capacity) : room_(room), capacity_(room ? capacity : 0) {}
    FileList(FileList&& other) noexcept
        : room_(std::move(other.room_)),
          capacity_(std::exchange(other.capacity_, 0)),
          count_(std::exchange(other.count_, 0))
    {
    }
    FileList& operator=(FileList&& other) noexcept
    {
        if (this != &other) {
            CloseAll();
            room_ = std::move(other.room_);
            capacity_ = std::exchange(other.capacity_, 0);
            count_ = std::exchange(other.count_, 0);
        }
        return *this;
    }
    FileList(const FileList&) = delete;
    FileList& operator=(const FileList&) = delete;
    ~FileList() { CloseAll(); }

    bool valid() const { return room_.valid(); }
    explicit operator bool() const { return valid(); }
    size_t count() const { return count_; }
    // Takes the file into the list; false, with the file closed, when the list is full.
    bool Hold(FileOwner file)
    {
        if (count_ == capacity_) {
            return false;
        }
        room_.get()[count_++] = file.release();
        return true;
    }
    // Gives the file held last back to the caller; none when the list is empty.
    FileOwner TakeLast() { return count_ > 0 ? FileOwner(room_.get()[--count_]) : FileOwner(); }

private:
    void CloseAll()
    {
        while (count_ > 0) {
            const FileOwner last = TakeLast();
        }
    }

    Owner<PageMemoryTraits<HANDLE>> room_;
    size_t capacity_ = 0;
    size_t count_ = 0;
};

// The window's device context (none is the screen's), owned; none when it cannot be had.
inline WindowDcOwner TakeWindowDc(HWND window)
{
    HDC dc = GetDC(window);
    return dc ? WindowDcOwner({window, dc}) : WindowDcOwner();
}

// Begins painting the window, owned until EndPaint; none when no device context is had.
inline PaintingOwner BeginPainting(HWND window, PAINTSTRUCT* paint, HDC* dc)
{
    *dc = BeginPaint(window, paint);
    return *dc ? PaintingOwner({window, paint}) : PaintingOwner();
}
