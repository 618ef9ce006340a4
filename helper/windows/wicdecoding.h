#ifndef TAVROLO_HELPER_WINDOWS_WICDECODING_H
#define TAVROLO_HELPER_WINDOWS_WICDECODING_H

#include "picturelimits.h"
#include "picturewire.h"

#include <wincodec.h>
#include <windows.h>

#include <wrl/client.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Reads a reveal picture with the Windows Imaging Component. Only the six
// raster formats are read, told by content as on Linux (rasterformat.h), each
// with the component's own built-in decoder for it, created by its class id:
// no codec installed on the machine (TIFF, RAW, HEIF, WebP, a third party's)
// is ever asked. Only a regular file of at most 8 MiB is read, and a picture
// whose header asks for more than 16 MiB of pixels is refused before it is
// decoded. Nothing here bounds what a decoder does with a hostile file: the
// picture helper, which alone runs this, is held to its memory and time from
// outside.
namespace tavrolo::wic {

struct Decoded {
    reveal::Status status = reveal::Status::NotAPicture;
    tavrolo::PixelSize size; // within the box
    std::vector<std::uint8_t> pixels; // premultiplied blue, green, red, alpha, top row first
};

// Makes the decoder of that class id; the helper's is builtInDecoder.
using DecoderMaker = std::function<Microsoft::WRL::ComPtr<IWICBitmapDecoder>(const CLSID &decoder)>;
[[nodiscard]] Microsoft::WRL::ComPtr<IWICBitmapDecoder> builtInDecoder(const CLSID &decoder);

// The built-in decoder for a file that starts so, if it is one of the six formats.
[[nodiscard]] const CLSID *decoderFor(std::string_view start);

// The file of that name (from the current folder, if not a whole path), scaled to `box` if it is larger.
[[nodiscard]] Decoded decodeFile(IWICImagingFactory &factory, const std::wstring &fileName, tavrolo::PixelSize box);

// The same for a file's contents.
[[nodiscard]] Decoded decodeContents(IWICImagingFactory &factory, std::vector<std::uint8_t> contents,
    tavrolo::PixelSize box, const DecoderMaker &makeDecoder = builtInDecoder);

// Runs the usual path once on a tiny bitmap, so that the imaging component's
// decoders are loaded and found before the game asks.
void loadDecoders(IWICImagingFactory &factory);

} // namespace tavrolo::wic

#endif
