#include "revealpictureloader.h"

#include "picturelimits.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

using Microsoft::WRL::ComPtr;
using tavrolo::picturehelper::Status;

namespace {

Status statusOfError(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return Status::Missing;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return Status::PermissionDenied;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return Status::TooMuchMemory;
    default: return Status::ReadError;
    }
}

// Closes a file handle when it goes out of scope.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : m_handle(handle) { }
    ~FileHandle()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
    }
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    FileHandle(FileHandle &&) = delete;
    FileHandle &operator=(FileHandle &&) = delete;
    [[nodiscard]] HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

// The file's contents, no more than the size it had when it was opened.
// Nothing when they were read, else why not.
std::optional<Status> readContents(const std::wstring &fileName, std::vector<std::uint8_t> &contents)
{
    // A folder is named as such; opening one as a file would only say "access denied".
    const DWORD attributes = GetFileAttributesW(fileName.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return statusOfError(GetLastError());
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return Status::Folder;

    const FileHandle file(
        CreateFileW(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        return statusOfError(GetLastError());
    // A pipe or a device is not read: it could make the game wait.
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        return Status::NotRegularFile;
    LARGE_INTEGER size {};
    if (GetFileSizeEx(file.get(), &size) == 0)
        return statusOfError(GetLastError());
    if (size.QuadPart > tavrolo::picturehelper::maxFileBytes)
        return Status::TooLarge;

    contents.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < contents.size()) {
        DWORD got = 0;
        if (ReadFile(file.get(), contents.data() + done, static_cast<DWORD>(contents.size() - done), &got, nullptr)
            == 0)
            return statusOfError(GetLastError());
        if (got == 0)
            break; // it shrank since: decode what there is
        done += got;
    }
    contents.resize(done);
    return std::nullopt;
}

Status statusOfDecoding(HRESULT result)
{
    return result == E_OUTOFMEMORY ? Status::TooMuchMemory : Status::NotAPicture;
}

// Each pixel laid over the background, so that the box can stretch an opaque bitmap.
void layOver(std::span<std::uint8_t> premultipliedBgra, COLORREF background)
{
    const std::array<std::uint8_t, 3> ground {GetBValue(background), GetGValue(background), GetRValue(background)};
    for (std::size_t pixel = 0; pixel + 3 < premultipliedBgra.size(); pixel += 4) {
        const int uncovered = 255 - premultipliedBgra[pixel + 3];
        for (std::size_t channel = 0; channel < 3; ++channel)
            premultipliedBgra[pixel + channel] = static_cast<std::uint8_t>(
                premultipliedBgra[pixel + channel] + (ground.at(channel) * uncovered + 127) / 255);
        premultipliedBgra[pixel + 3] = 255;
    }
}

// A bitmap of 32-bit pixels, top row first, and where its pixels lie.
Bitmap newBitmap(UINT width, UINT height, std::span<std::uint8_t> &pixels)
{
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height); // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    Bitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (bitmap)
        pixels = {static_cast<std::uint8_t *>(bits), std::size_t {width} * height * 4};
    return bitmap;
}

} // namespace

bool RevealPictureLoader::warmUp()
{
    if (!m_factory)
        CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&m_factory));
    return static_cast<bool>(m_factory);
}

RevealPictureLoader::Loaded RevealPictureLoader::load(const std::wstring &fileName, SIZE box, COLORREF background)
{
    const auto failed = [](Status status) { return Loaded {nullptr, std::string(reason(status))}; };
    if (!warmUp())
        return {nullptr, "Windows cannot start its imaging component, which reads pictures"};

    std::vector<std::uint8_t> contents;
    if (const std::optional<Status> failure = readContents(fileName, contents))
        return failed(*failure);
    if (contents.empty())
        return failed(Status::NotAPicture);

    ComPtr<IWICStream> stream;
    HRESULT result = m_factory->CreateStream(&stream);
    if (SUCCEEDED(result))
        result = stream->InitializeFromMemory(contents.data(), static_cast<DWORD>(contents.size()));
    // The content decides the format, whatever the name's ending says.
    ComPtr<IWICBitmapDecoder> decoder;
    if (SUCCEEDED(result))
        result = m_factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, &decoder);
    ComPtr<IWICBitmapFrameDecode> frame;
    if (SUCCEEDED(result))
        result = decoder->GetFrame(0, &frame);
    UINT width = 0;
    UINT height = 0;
    if (SUCCEEDED(result))
        result = frame->GetSize(&width, &height);
    if (FAILED(result) || width == 0 || height == 0)
        return failed(statusOfDecoding(result));
    if (tavrolo::picturehelper::tooManyPixels(width, height))
        return failed(Status::TooMuchMemory);

    ComPtr<IWICBitmapSource> pixels;
    result = WICConvertBitmapSource(GUID_WICPixelFormat32bppPBGRA, frame.Get(), &pixels);
    // A picture larger than the box comes back as the box would show it.
    const auto boxWidth = static_cast<UINT>(box.cx);
    const auto boxHeight = static_cast<UINT>(box.cy);
    if (SUCCEEDED(result) && (width > boxWidth || height > boxHeight)) {
        ComPtr<IWICBitmapScaler> scaler;
        result = m_factory->CreateBitmapScaler(&scaler);
        if (SUCCEEDED(result))
            result = scaler->Initialize(pixels.Get(), boxWidth, boxHeight, WICBitmapInterpolationModeFant);
        if (SUCCEEDED(result)) {
            pixels = scaler;
            width = boxWidth;
            height = boxHeight;
        }
    }
    if (FAILED(result))
        return failed(statusOfDecoding(result));

    // Decoded straight into the bitmap the box will show.
    std::span<std::uint8_t> bgra;
    Bitmap bitmap = newBitmap(width, height, bgra);
    if (!bitmap)
        return failed(Status::TooMuchMemory);
    result = pixels->CopyPixels(nullptr, width * 4, static_cast<UINT>(bgra.size()), bgra.data());
    if (FAILED(result))
        return failed(statusOfDecoding(result));
    layOver(bgra, background);
    return {std::move(bitmap), {}};
}
