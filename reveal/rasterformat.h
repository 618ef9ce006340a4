#ifndef TAVROLO_REVEAL_RASTERFORMAT_H
#define TAVROLO_REVEAL_RASTERFORMAT_H

#include <array>
#include <optional>
#include <string_view>

// The formats a picture of a hand comes in, told by a file's first bytes
// alone: BMP, ICO and CUR, GIF, JPEG and PNG. Anything else (a drawing that
// may name other files, a text format that takes long to parse, whatever
// decoders a machine adds) is not read. Standard C++ only.
namespace tavrolo::reveal {

// The name Qt's image reader knows the format by.
constexpr std::optional<std::string_view> rasterFormatOf(std::string_view start)
{
    struct Signature {
        std::string_view bytes;
        std::string_view format;
    };
    using namespace std::string_view_literals;
    constexpr std::array signatures {
        Signature {"BM"sv, "bmp"sv},
        Signature {"\x89PNG\r\n\x1a\n"sv, "png"sv},
        Signature {"\xff\xd8\xff"sv, "jpeg"sv},
        Signature {"GIF87a"sv, "gif"sv},
        Signature {"GIF89a"sv, "gif"sv},
        Signature {"\0\0\1\0"sv, "ico"sv},
        Signature {"\0\0\2\0"sv, "cur"sv},
    };
    for (const Signature &signature : signatures) {
        if (start.starts_with(signature.bytes))
            return signature.format;
    }
    return std::nullopt;
}

// Every format the helper reads, so that it can load their decoders ahead.
inline constexpr std::array rasterFormats {std::string_view("bmp"), std::string_view("png"), std::string_view("jpeg"),
    std::string_view("gif"), std::string_view("ico"), std::string_view("cur")};

} // namespace tavrolo::reveal

#endif
