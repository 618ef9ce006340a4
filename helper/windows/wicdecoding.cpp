/*
 * Turns the bytes of a picture file into premultiplied 32-bit pixels through the Windows Imaging
 * Component, no larger than a given box. Reading from disk and decoding are separate stages: one
 * fills a byte buffer, the other works on that buffer alone, so the warm-up can send a built-in
 * bitmap down the same decoding path. Decoding picks a decoder from the leading bytes, takes the
 * first frame, checks its size, converts and if need be scales it, then copies the pixels out.
 * Failures travel as HRESULTs inside the small structs and leave as a status. COM must be
 * initialized and the factory made before decoding starts.
 */
#include "wicdecoding.h"

#include "kernelhandle.h"
#include "rasterformat.h"
#include "revealfilerules.h"

#include <wrl/client.h>

#include <array>
#include <optional>

using Microsoft::WRL::ComPtr;
using tavrolo::reveal::Status;

namespace tavrolo::wic {

namespace {

// The file's contents, no more than the size it had when it was looked at.
// Nothing when they were read, else why not.
std::optional<Status> readContents(const std::wstring &fileName, std::vector<std::uint8_t> &contents)
{
    const KernelHandle file = reveal::openRevealFile(fileName, GENERIC_READ);
    if (!file)
        return reveal::statusOfError(GetLastError());
    const reveal::FileLook look = reveal::lookAtOpenFile(file.get());
    if (look.refusal)
        return look.refusal;

    contents.resize(static_cast<std::size_t>(look.stamp.size));
    std::size_t done = 0;
    // ReadFile may deliver less than asked, so the loop goes on from `done`. A file of size zero
    // skips it and leaves `contents` empty.
    while (done < contents.size()) {
        DWORD got = 0;
        if (ReadFile(file.get(), contents.data() + done, static_cast<DWORD>(contents.size() - done), &got, nullptr)
            == 0)
            return reveal::statusOfError(GetLastError());
        if (got == 0)
            break; // it shrank since: decode what there is
        done += got;
    }
    contents.resize(done);
    return std::nullopt;
}

Decoded refused(Status status)
{
    Decoded decoded;
    decoded.status = status;
    return decoded;
}

// Only running out of memory is told apart. A success code also gives NotAPicture, which is what a
// frame with a zero side relies on.
Status statusOfDecoding(HRESULT result)
{
    return result == E_OUTOFMEMORY ? Status::TooMuchMemory : Status::NotAPicture;
}

// A file's first frame, as its decoder reads it from the file's contents
// (which must outlive it), and its size; or why it could not be read.
struct Frame {
    HRESULT result = E_FAIL;
    // Reads straight from the caller's buffer without copying it.
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapFrameDecode> frame;
    tavrolo::PixelSize size;
};
// Each step runs only if the one before succeeded, so `result` keeps the first failure and the
// size then stays 0 x 0.
Frame firstFrame(IWICImagingFactory &factory, IWICBitmapDecoder &decoder, std::vector<std::uint8_t> &contents)
{
    Frame read;
    read.result = factory.CreateStream(&read.stream);
    if (SUCCEEDED(read.result))
        read.result = read.stream->InitializeFromMemory(contents.data(), static_cast<DWORD>(contents.size()));
    if (SUCCEEDED(read.result))
        read.result = decoder.Initialize(read.stream.Get(), WICDecodeMetadataCacheOnDemand);
    if (SUCCEEDED(read.result))
        read.result = decoder.GetFrame(0, &read.frame);
    UINT width = 0;
    UINT height = 0;
    if (SUCCEEDED(read.result))
        read.result = read.frame->GetSize(&width, &height);
    read.size = {width, height};
    return read;
}

// The frame's pixels in the wire's premultiplied form, and as the box would
// show a larger picture: scaled to it.
struct Scaled {
    HRESULT result = E_FAIL;
    ComPtr<IWICBitmapSource> pixels;
    tavrolo::PixelSize size;
};
Scaled scaledToTheBox(IWICImagingFactory &factory, const Frame &frame, tavrolo::PixelSize box)
{
    Scaled scaled;
    scaled.size = frame.size;
    // Converting before scaling lets the scaler blend premultiplied values, so the colour of
    // transparent pixels does not bleed into their neighbours.
    scaled.result = WICConvertBitmapSource(GUID_WICPixelFormat32bppPBGRA, frame.frame.Get(), &scaled.pixels);
    // One side over the box is enough to scale, and both sides then become the box's: 300 x 100 in
    // a 200 x 150 box comes back as 200 x 150.
    if (FAILED(scaled.result) || (frame.size.width <= box.width && frame.size.height <= box.height))
        return scaled;
    ComPtr<IWICBitmapScaler> scaler;
    scaled.result = factory.CreateBitmapScaler(&scaler);
    if (SUCCEEDED(scaled.result))
        scaled.result = scaler->Initialize(scaled.pixels.Get(), box.width, box.height, WICBitmapInterpolationModeFant);
    if (SUCCEEDED(scaled.result)) {
        // The scaler holds its own reference to the converted source, so replacing the pointer
        // does not end it.
        scaled.pixels = scaler;
        scaled.size = box;
    }
    return scaled;
}

} // namespace

ComPtr<IWICBitmapDecoder> builtInDecoder(const CLSID &decoder)
{
    ComPtr<IWICBitmapDecoder> made;
    if (FAILED(CoCreateInstance(decoder, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&made))))
        return nullptr;
    return made;
}

// The result points to a constant with static lifetime; null means that no decoder here takes
// these bytes.
const CLSID *decoderFor(std::string_view start)
{
    const std::optional<std::string_view> format = reveal::rasterFormatOf(start);
    if (!format)
        return nullptr;
    if (*format == "bmp")
        return &CLSID_WICBmpDecoder;
    if (*format == "png")
        return &CLSID_WICPngDecoder;
    if (*format == "jpeg")
        return &CLSID_WICJpegDecoder;
    if (*format == "gif")
        return &CLSID_WICGifDecoder;
    // The component's icon decoder reads cursors too, where it can.
    if (*format == "ico" || *format == "cur")
        return &CLSID_WICIcoDecoder;
    return nullptr;
}

Decoded decodeFile(IWICImagingFactory &factory, const std::wstring &fileName, tavrolo::PixelSize box)
{
    std::vector<std::uint8_t> contents;
    if (const std::optional<Status> failure = readContents(fileName, contents))
        return refused(*failure);
    return decodeContents(factory, contents, box);
}

void loadDecoders(IWICImagingFactory &factory)
{
    // A 2 x 2 bitmap of 24-bit pixels, scaled to 1 x 1.
    constexpr std::array<std::uint8_t, 70> tinyBitmap {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2,
        0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0};
    // The result is dropped, so a failure here does not stop the start. The box is smaller than
    // the bitmap so that the scaler runs too.
    static_cast<void>(decodeContents(factory, {tinyBitmap.begin(), tinyBitmap.end()}, {1, 1}));
}

// `contents` is taken by value and so outlives the stream's use of it, up to the final copy.
Decoded decodeContents(IWICImagingFactory &factory, std::vector<std::uint8_t> contents, tavrolo::PixelSize box,
    const DecoderMaker &makeDecoder)
{
    // The content decides the format, whatever the name's ending says.
    const CLSID *format
        = decoderFor(std::string_view(reinterpret_cast<const char *>(contents.data()), contents.size()));
    if (format == nullptr)
        return refused(Status::NotAPicture);
    const ComPtr<IWICBitmapDecoder> decoder = makeDecoder(*format);
    if (!decoder)
        return refused(Status::NotAPicture);

    Frame frame = firstFrame(factory, *decoder.Get(), contents);
    if (FAILED(frame.result) || frame.size.width == 0 || frame.size.height == 0)
        return refused(statusOfDecoding(frame.result));
    // Checked before the pixel buffer is allocated, so a huge size claimed by a small file costs
    // no such memory.
    if (reveal::tooManyPixels(frame.size.width, frame.size.height))
        return refused(Status::TooMuchMemory);
    const Scaled scaled = scaledToTheBox(factory, frame, box);
    if (FAILED(scaled.result))
        return refused(statusOfDecoding(scaled.result));

    Decoded decoded;
    decoded.status = Status::Decoded;
    decoded.size = scaled.size;
    decoded.pixels.resize(std::size_t {scaled.size.width} * scaled.size.height * 4);
    // WIC works on demand: much of the decoding, converting and scaling happens in this call, so
    // damaged pixel data may first show here. A 200 x 150 result has rows of 800 bytes and 120000
    // bytes in all.
    const HRESULT copied = scaled.pixels->CopyPixels(
        nullptr, scaled.size.width * 4, static_cast<UINT>(decoded.pixels.size()), decoded.pixels.data());
    if (FAILED(copied))
        return refused(statusOfDecoding(copied));
    return decoded;
}

} // namespace tavrolo::wic
