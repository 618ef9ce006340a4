// A picture helper that a file has taken over, for the Windows tests: it
// writes back what TAVROLO_LIE names instead of an answer, and ends as that
// says. It runs in the helper's job, as the game's own would. Once it has
// written what it writes before it is asked, it makes the file that
// TAVROLO_LIE_READY names, so that the test asks it only then.

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

void write(std::string_view bytes)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::string header(std::uint32_t width, std::uint32_t height)
{
    std::string bytes;
    for (const std::uint32_t size : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<char>((size >> shift) & 0xFFU));
    }
    return bytes;
}

void sayReady()
{
    std::wstring ready(MAX_PATH, L'\0');
    ready.resize(GetEnvironmentVariableW(L"TAVROLO_LIE_READY", ready.data(), static_cast<DWORD>(ready.size())));
    if (!ready.empty())
        CloseHandle(
            CreateFileW(ready.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

void readRequest()
{
    sayReady();
    std::string request(4096, '\0');
    DWORD got = 0;
    while (
        ReadFile(GetStdHandle(STD_INPUT_HANDLE), request.data(), static_cast<DWORD>(request.size()), &got, nullptr) != 0
        && got > 0) { }
}

} // namespace

int wmain()
{
    // As the game's own helper: a crash ends it, with no box and no debugger.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    std::wstring lie(64, L'\0');
    lie.resize(GetEnvironmentVariableW(L"TAVROLO_LIE", lie.data(), static_cast<DWORD>(lie.size())));
    const std::string whole = header(2, 2) + std::string(16, '\0');
    if (lie == L"before the request") {
        write(whole);
        readRequest();
        return 0;
    }
    readRequest();
    if (lie == L"larger than the box")
        write(header(256, 256) + std::string(std::size_t {256} * 256 * 4, '\0'));
    else if (lie == L"0 x 0")
        write(header(0, 0));
    else if (lie == L"0xFFFFFFFF squared")
        write(header(0xFFFFFFFF, 0xFFFFFFFF) + std::string(64, '\0'));
    else if (lie == L"a header and no pixels")
        write(header(2, 2));
    else if (lie == L"pixels and no header")
        write(std::string(16, '\0'));
    else if (lie == L"a second answer")
        write(whole + whole);
    else if (lie == L"64 MiB") {
        const std::string mebibyte(std::size_t {1} << 20U, '\0');
        for (int written = 0; written < 64; ++written)
            write(mebibyte);
    } else if (lie == L"a status no helper gives") {
        write(whole);
        return 200;
    } else if (lie == L"a crash") {
        write(whole);
        RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    } else if (lie == L"no end") {
        write(whole);
        Sleep(60000);
    }
    return 0;
}
