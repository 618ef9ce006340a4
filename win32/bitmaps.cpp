/*
 * Makes the bitmaps the window shows: the hands from the program's resources, their pressed look,
 * and pictures laid over a plain background. New bitmaps come from pixelBitmap, whose pixels can
 * be reached both by GDI, through a BitmapDrawing, and directly through a span. Failures with a
 * hand's picture are thrown, while opaquePicture returns null and leaves the choice to its caller.
 * Nothing is kept between calls.
 */
#include "bitmaps.h"

#include "formlayout.h"
#include "resources.h"
#include "screenscales.h"
#include "windowserror.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace layout = tavrolo::formlayout;
namespace scales = tavrolo::screenscales;

namespace {

int handBitmapId(tavrolo::Hand hand)
{
    switch (hand) {
    case tavrolo::Hand::Fist: return TAVROLO_BITMAP_FIST;
    case tavrolo::Hand::Scissors: return TAVROLO_BITMAP_SCISSORS;
    case tavrolo::Hand::Paper: return TAVROLO_BITMAP_PAPER;
    }
    return TAVROLO_BITMAP_FIST;
}

// A device context drawing on `bitmap` while it lives.
class BitmapDrawing {
public:
    explicit BitmapDrawing(HBITMAP bitmap) : m_dc(CreateCompatibleDC(nullptr))
    {
        if (m_dc == nullptr)
            throw WindowsError("cannot draw a picture of a hand", ERROR_NOT_ENOUGH_MEMORY);
        m_old = SelectObject(m_dc, bitmap);
    }
    ~BitmapDrawing()
    {
        // The bitmap leaves the context before the context goes, so that its owner can delete it
        // or select it elsewhere.
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
    }
    BitmapDrawing(const BitmapDrawing &) = delete;
    BitmapDrawing &operator=(const BitmapDrawing &) = delete;
    BitmapDrawing(BitmapDrawing &&) = delete;
    BitmapDrawing &operator=(BitmapDrawing &&) = delete;
    [[nodiscard]] HDC dc() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_old = nullptr;
};

// A 32-bit bitmap, or why not.
Bitmap madePixelBitmap(SIZE size, std::span<std::uint8_t> &pixels)
{
    Bitmap bitmap = pixelBitmap(size, pixels);
    if (!bitmap)
        throw WindowsError("cannot make a picture of a hand", ERROR_NOT_ENOUGH_MEMORY);
    return bitmap;
}

Bitmap resized(HBITMAP bitmap, SIZE size)
{
    std::span<std::uint8_t> pixels;
    Bitmap copy = madePixelBitmap(size, pixels);
    const BitmapDrawing from(bitmap);
    const BitmapDrawing to(copy.get());
    const SIZE original = bitmapSize(bitmap);
    // Halftone averages the source's pixels, so thin lines survive shrinking; it needs the brush
    // origin set after it.
    SetStretchBltMode(to.dc(), HALFTONE);
    SetBrushOrgEx(to.dc(), 0, 0, nullptr);
    StretchBlt(to.dc(), 0, 0, size.cx, size.cy, from.dc(), 0, 0, original.cx, original.cy, SRCCOPY);
    return copy;
}

} // namespace

Bitmap handBitmap(HINSTANCE instance, tavrolo::Hand hand, UINT dpi)
{
    const int percent = scales::buttonPictureScaleFor(static_cast<int>(dpi));
    const int id = scaledBitmapId(handBitmapId(hand), percent);
    // With 0 for both sizes and no default-size flag, the picture loads at its own size, which is
    // compared with the wanted one below.
    Bitmap bitmap(
        static_cast<HBITMAP>(LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!bitmap)
        throwLastError("cannot load the picture of a hand from the program's resources");
    const layout::Size wanted = scales::buttonPictureAtDpi(static_cast<int>(dpi));
    const SIZE size = bitmapSize(bitmap.get());
    if (size.cx == wanted.width && size.cy == wanted.height)
        return bitmap;
    return resized(bitmap.get(), {wanted.width, wanted.height});
}

Bitmap pressedLook(HBITMAP picture, UINT dpi)
{
    const SIZE size = bitmapSize(picture);
    std::span<std::uint8_t> pixels;
    Bitmap pressed = madePixelBitmap(size, pixels);
    const BitmapDrawing from(picture);
    const BitmapDrawing to(pressed.get());
    BitBlt(to.dc(), 0, 0, size.cx, size.cy, from.dc(), 0, 0, SRCCOPY);
    // GDI may still hold the copy in its queue; shading would then work on old pixels and be
    // overwritten.
    GdiFlush(); // before the pixels are touched directly

    // Shaded as if under black of that opacity.
    constexpr unsigned shade = layout::pressedShade;
    // Adding 127 rounds to the nearest: at a shade of 51, a channel of 101 gives (101 * 204 + 127)
    // / 255 = 81, not 80.
    for (std::uint8_t &channel : pixels)
        channel = static_cast<std::uint8_t>((channel * (255 - shade) + 127) / 255);

    const int frame = std::max(1, scales::atDpi(layout::pressedFrameWidth, static_cast<int>(dpi)));
    const HBRUSH highlight = GetSysColorBrush(COLOR_HIGHLIGHT);
    // Drawn after the shading, so the highlight keeps its full colour. Right and bottom edges are
    // exclusive: at 101 x 95 with a frame of 4, the right strip covers columns 97 to 100.
    for (const RECT &edge : {RECT {0, 0, size.cx, frame}, RECT {0, size.cy - frame, size.cx, size.cy},
             RECT {0, 0, frame, size.cy}, RECT {size.cx - frame, 0, size.cx, size.cy}})
        FillRect(to.dc(), &edge, highlight);
    return pressed;
}

SIZE bitmapSize(HBITMAP bitmap)
{
    BITMAP info {};
    GetObjectW(bitmap, sizeof(info), &info);
    return {info.bmWidth, info.bmHeight};
}

Bitmap pixelBitmap(SIZE size, std::span<std::uint8_t> &pixels)
{
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    Bitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // The span points into the bitmap's own memory, so it is valid only while the bitmap lives.
    // Rows of 32-bit pixels need no padding: 101 x 95 takes 38380 bytes.
    pixels = bitmap ? std::span(static_cast<std::uint8_t *>(bits), std::size_t(size.cx) * std::size_t(size.cy) * 4)
                    : std::span<std::uint8_t>();
    return bitmap;
}

Bitmap opaquePicture(tavrolo::PixelSize size, std::span<const std::uint8_t> premultipliedBgra, COLORREF background)
{
    std::span<std::uint8_t> pixels;
    Bitmap bitmap = pixelBitmap({static_cast<LONG>(size.width), static_cast<LONG>(size.height)}, pixels);
    if (!bitmap)
        return bitmap;
    const std::array<std::uint8_t, 3> ground {GetBValue(background), GetGValue(background), GetRValue(background)};
    // Stops at the shorter of the two buffers, and at whole pixels only.
    for (std::size_t pixel = 0; pixel + 3 < pixels.size() && pixel + 3 < premultipliedBgra.size(); pixel += 4) {
        const int uncovered = 255 - premultipliedBgra[pixel + 3];
        // Colours are already multiplied by alpha, so only the background is weighted: 60 at alpha
        // 128 over 240 gives 60 + (240 * 127 + 127) / 255 = 180. The sum stays within 255 as long
        // as no channel exceeds its alpha.
        for (std::size_t channel = 0; channel < 3; ++channel)
            pixels[pixel + channel] = static_cast<std::uint8_t>(
                premultipliedBgra[pixel + channel] + (ground.at(channel) * uncovered + 127) / 255);
        pixels[pixel + 3] = 255;
    }
    return bitmap;
}
