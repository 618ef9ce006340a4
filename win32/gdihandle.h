#ifndef TAVROLO_WIN32_GDIHANDLE_H
#define TAVROLO_WIN32_GDIHANDLE_H

#include <windows.h>

#include <memory>
#include <type_traits>

// A GDI object (a bitmap, here) deleted when its owner goes.
struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
using Bitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;

#endif
