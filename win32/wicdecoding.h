#ifndef TAVROLO_WIN32_WICDECODING_H
#define TAVROLO_WIN32_WICDECODING_H

#include "picturelimits.h"
#include "picturewire.h"

#include <wincodec.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// Reads a reveal picture with the Windows Imaging Component, which tells the
// format by content (BMP, PNG, JPEG, GIF, TIFF, ICO ...). Only a regular file
// of at most 8 MiB is read, and a picture whose header asks for more than
// 16 MiB of pixels is refused before it is decoded. Nothing here bounds what
// a decoder does with a hostile file: the picture helper, which alone runs
// this, is held to its memory and time from outside.
namespace tavrolo::wic {

struct Decoded {
    picturehelper::Status status = picturehelper::Status::NotAPicture;
    picturehelper::PictureSize size; // within the box
    std::vector<std::uint8_t> pixels; // premultiplied blue, green, red, alpha, top row first
};

// The file of that name (from the current folder, if not a whole path), scaled to `box` if it is larger.
[[nodiscard]] Decoded decodeFile(
    IWICImagingFactory &factory, const std::wstring &fileName, picturehelper::PictureSize box);

// The same for a file's contents.
[[nodiscard]] Decoded decodeContents(
    IWICImagingFactory &factory, std::vector<std::uint8_t> contents, picturehelper::PictureSize box);

// Runs the usual path once on a tiny bitmap, so that the imaging component's
// decoders are loaded and found before the game asks.
void loadDecoders(IWICImagingFactory &factory);

} // namespace tavrolo::wic

#endif
