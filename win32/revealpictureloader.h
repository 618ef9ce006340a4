#ifndef TAVROLO_WIN32_REVEALPICTURELOADER_H
#define TAVROLO_WIN32_REVEALPICTURELOADER_H

#include "gdihandle.h"

#include <wincodec.h>
#include <windows.h>
#include <wrl/client.h>

#include <string>

// Reads the computer's reveal pictures with the Windows Imaging Component,
// which tells the format by content (BMP, PNG, JPEG, GIF, TIFF, ICO ...). Only
// a regular file of at most 8 MiB is read, and a picture whose header asks for
// more than 16 MiB of pixels is refused before it is decoded. Decoding is in
// the game's own process, with no bound of its own on the decoder's memory or
// time: what a decoder does with a hostile file is not held in, as the Linux
// build's helper holds it.
class RevealPictureLoader {
public:
    // Starts the imaging component ahead of the first picture, once the window
    // is up: loading it would otherwise hold up the window's first paint or
    // the first reveal. False if Windows cannot start it.
    [[nodiscard]] bool warmUp();

    struct Loaded {
        Bitmap
            bitmap; // no larger than the box asked for, opaque over `background`; null when the file could not be used
        std::string failure; // why, when it could not
    };
    // The file of that name from the current folder, scaled to `box` (device
    // pixels) if it is larger, transparent parts laid over `background`.
    [[nodiscard]] Loaded load(const std::wstring &fileName, SIZE box, COLORREF background);

private:
    Microsoft::WRL::ComPtr<IWICImagingFactory> m_factory;
};

#endif
