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

Status statusOfDecoding(HRESULT result)
{
    return result == E_OUTOFMEMORY ? Status::TooMuchMemory : Status::NotAPicture;
}

} // namespace

ComPtr<IWICBitmapDecoder> builtInDecoder(const CLSID &decoder)
{
    ComPtr<IWICBitmapDecoder> made;
    if (FAILED(CoCreateInstance(decoder, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&made))))
        return nullptr;
    return made;
}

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

Decoded decodeFile(IWICImagingFactory &factory, const std::wstring &fileName, reveal::PictureSize box)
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
    static_cast<void>(decodeContents(factory, {tinyBitmap.begin(), tinyBitmap.end()}, {1, 1}));
}

Decoded decodeContents(IWICImagingFactory &factory, std::vector<std::uint8_t> contents, reveal::PictureSize box,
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

    ComPtr<IWICStream> stream;
    HRESULT result = factory.CreateStream(&stream);
    if (SUCCEEDED(result))
        result = stream->InitializeFromMemory(contents.data(), static_cast<DWORD>(contents.size()));
    if (SUCCEEDED(result))
        result = decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnDemand);
    ComPtr<IWICBitmapFrameDecode> frame;
    if (SUCCEEDED(result))
        result = decoder->GetFrame(0, &frame);
    UINT width = 0;
    UINT height = 0;
    if (SUCCEEDED(result))
        result = frame->GetSize(&width, &height);
    if (FAILED(result) || width == 0 || height == 0)
        return refused(statusOfDecoding(result));
    if (reveal::tooManyPixels(width, height))
        return refused(Status::TooMuchMemory);

    ComPtr<IWICBitmapSource> pixels;
    result = WICConvertBitmapSource(GUID_WICPixelFormat32bppPBGRA, frame.Get(), &pixels);
    // A picture larger than the box comes back as the box would show it.
    const UINT boxWidth = box.width;
    const UINT boxHeight = box.height;
    if (SUCCEEDED(result) && (width > boxWidth || height > boxHeight)) {
        ComPtr<IWICBitmapScaler> scaler;
        result = factory.CreateBitmapScaler(&scaler);
        if (SUCCEEDED(result))
            result = scaler->Initialize(pixels.Get(), boxWidth, boxHeight, WICBitmapInterpolationModeFant);
        if (SUCCEEDED(result)) {
            pixels = scaler;
            width = boxWidth;
            height = boxHeight;
        }
    }
    if (FAILED(result))
        return refused(statusOfDecoding(result));

    Decoded decoded;
    decoded.status = Status::Decoded;
    decoded.size = {width, height};
    decoded.pixels.resize(std::size_t {width} * height * 4);
    result = pixels->CopyPixels(nullptr, width * 4, static_cast<UINT>(decoded.pixels.size()), decoded.pixels.data());
    if (FAILED(result))
        return refused(statusOfDecoding(result));
    return decoded;
}

} // namespace tavrolo::wic
