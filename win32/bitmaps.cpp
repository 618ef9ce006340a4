#include "bitmaps.h"

#include "resources.h"
#include "windowserror.h"

Bitmap handBitmap(HINSTANCE instance, tavrolo::Hand hand)
{
    int id = TAVROLO_BITMAP_FIST;
    switch (hand) {
    case tavrolo::Hand::Fist: id = TAVROLO_BITMAP_FIST; break;
    case tavrolo::Hand::Scissors: id = TAVROLO_BITMAP_SCISSORS; break;
    case tavrolo::Hand::Paper: id = TAVROLO_BITMAP_PAPER; break;
    }
    Bitmap bitmap(
        static_cast<HBITMAP>(LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!bitmap)
        throwLastError("cannot load the picture of a hand from the program's resources");
    return bitmap;
}

SIZE bitmapSize(HBITMAP bitmap)
{
    BITMAP info {};
    GetObjectW(bitmap, sizeof(info), &info);
    return {info.bmWidth, info.bmHeight};
}

Bitmap scaledBitmap(HBITMAP bitmap, SIZE size)
{
    const HDC screen = GetDC(nullptr);
    Bitmap scaled(CreateCompatibleBitmap(screen, size.cx, size.cy));
    const HDC from = CreateCompatibleDC(screen);
    const HDC to = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (!scaled || from == nullptr || to == nullptr) {
        DeleteDC(from);
        DeleteDC(to);
        throw WindowsError("cannot scale a picture of a hand", ERROR_NOT_ENOUGH_MEMORY);
    }
    const HGDIOBJ oldFrom = SelectObject(from, bitmap);
    const HGDIOBJ oldTo = SelectObject(to, scaled.get());
    const SIZE original = bitmapSize(bitmap);
    SetStretchBltMode(to, HALFTONE);
    SetBrushOrgEx(to, 0, 0, nullptr);
    StretchBlt(to, 0, 0, size.cx, size.cy, from, 0, 0, original.cx, original.cy, SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    return scaled;
}
