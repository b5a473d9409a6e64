/*
 * Moves whole byte strings between the program and Windows: input is read completely into memory,
 * output goes to a standard handle. A named input passes verbatim_path, a folder test and a size
 * limit, then the same read loop that serves standard input. Failures come back as false with a
 * message built from the thread's last error, so failure() has to run before another Windows call
 * replaces that code. close_standard_output belongs after the last write, since it gives the
 * handle up.
 */
#include "file_io.h"

#include <windows.h>

#include <vector>

#include "model/unicode.h"

namespace sim {

namespace {

constexpr DWORD io_piece = 1 << 20; // bytes per ReadFile or WriteFile call

std::string failure(const char* what, const std::string& name) {
    // The code is taken first, because building the message may make calls that replace it.
    const DWORD code = GetLastError();
    return std::string("cannot ") + what + " " + name + ": " + system_message(code);
}

bool read_all(HANDLE h, std::string& bytes) {
    for (;;) {
        const std::size_t at = bytes.size();
        // The string grows by a full piece and is cut back to what arrived before either exit, so
        // it never ends in unread zero bytes. A file of 1,500,000 bytes can come as 1,048,576,
        // then 451,424, then 0, which ends the loop.
        bytes.resize(at + io_piece);
        DWORD got = 0;
        const BOOL ok = ReadFile(h, bytes.data() + at, io_piece, &got, nullptr);
        bytes.resize(at + got);
        // A pipe whose writer has gone reports a broken pipe at its end.
        if (!ok && GetLastError() == ERROR_BROKEN_PIPE)
            return true;
        if (!ok)
            return false;
        if (got == 0)
            return true;
    }
}

bool write_all(HANDLE h, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto n = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), io_piece));
        DWORD written = 0;
        if (!WriteFile(h, bytes.data(), n, &written, nullptr))
            return false;
        // Success with nothing written could repeat this loop forever, so it becomes an error,
        // with a code set for failure() to report.
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

bool is_folder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the folder bit too, so without the first test a
    // missing path would pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

file_handle::file_handle() : h_(INVALID_HANDLE_VALUE) {}

bool file_handle::ok() const {
    return h_ != INVALID_HANDLE_VALUE;
}

bool file_handle::close() {
    const bool closed = h_ == INVALID_HANDLE_VALUE || CloseHandle(h_);
    // Cleared even when CloseHandle failed, so that the destructor's own call does not close the
    // handle again.
    h_ = INVALID_HANDLE_VALUE;
    return closed;
}

std::string system_message(unsigned long code) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // When the system has no text for the code, n is 0 and text stays null: the message is empty
    // and the number is reported instead.
    std::wstring message(text ? text : L"", n);
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    if (message.empty())
        return "error " + std::to_string(code);
    return to_utf8(message);
}

std::wstring verbatim_path(std::wstring_view given) {
    std::wstring path(given);
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    if (path.rfind(L"\\\\?\\", 0) == 0)
        return path;
    wchar_t folder[32768];
    const DWORD n = GetCurrentDirectoryW(32768, folder);
    const std::wstring current(folder, n);
    std::wstring full;
    const bool has_drive = path.size() >= 2 && path[1] == L':';
    if (has_drive && (path.size() == 2 || path[2] != L'\\')) {
        // "D:name" is relative to that drive's current folder.
        wchar_t drive_folder[32768];
        const std::wstring drive = path.substr(0, 2);
        const DWORD k = GetFullPathNameW(drive.c_str(), 32768, drive_folder, nullptr);
        full = std::wstring(drive_folder, k) + L"\\" + path.substr(2);
    } else if (has_drive || path.rfind(L"\\\\", 0) == 0) {
        full = path;
    } else if (!path.empty() && path[0] == L'\\') {
        full = current.substr(0, 2) + path;
    } else {
        full = current + L"\\" + path;
    }
    // Resolve "." and ".." by hand: GetFullPathNameW would also turn "nul.txt" into a device.
    const bool unc = full.rfind(L"\\\\", 0) == 0;
    std::vector<std::wstring> parts;
    std::size_t from = unc ? 2 : 0;
    while (from <= full.size()) {
        std::size_t to = full.find(L'\\', from);
        if (to == std::wstring::npos)
            to = full.size();
        const std::wstring part = full.substr(from, to - from);
        const std::size_t fixed = unc ? 2 : 1; // the drive, or the server and the share
        if (part == L"..") {
            // ".." stops at the fixed parts: C:\a\..\..\b loses a, keeps C: and ends as \\?\C:\b,
            // while \\srv\share\..\x keeps both srv and share.
            if (parts.size() > fixed)
                parts.pop_back();
        } else if (!part.empty() && part != L".") {
            parts.push_back(part);
        }
        from = to + 1;
    }
    std::wstring out = unc ? L"\\\\?\\UNC" : L"\\\\?";
    for (const std::wstring& part : parts)
        out += L"\\" + part;
    // Without the final backslash, \\?\C: would name the volume itself and not its root folder.
    if (parts.size() == 1)
        out += L"\\"; // the root of a drive
    return out;
}

bool read_input(const std::string& path, std::string& bytes, std::string& error) {
    bytes.clear();
    if (path == "-") {
        if (!read_all(GetStdHandle(STD_INPUT_HANDLE), bytes)) {
            error = failure("read", "standard input");
            return false;
        }
        return true;
    }
    const std::wstring name = verbatim_path(to_utf16(path));
    // CreateFileW would refuse a folder with a plain access error; asking first gives a clearer
    // reason.
    if (is_folder(name)) {
        error = "cannot read " + path + ": it is a folder";
        return false;
    }
    file_handle file(CreateFileW(name.c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    LARGE_INTEGER size{};
    if (!file.ok() || !GetFileSizeEx(file.get(), &size)) {
        error = failure("read", path);
        return false;
    }
    // The host's positions are signed 32-bit numbers: its stories end below 2 GB.
    if (size.QuadPart >= 0x7FFFFFFF) {
        error = "cannot read " + path + ": it is larger than the host's 2 GB story";
        return false;
    }
    // read_all asks for a full piece beyond the data to see the end, so the spare piece keeps that
    // last resize from moving the buffer.
    bytes.reserve(static_cast<std::size_t>(size.QuadPart) + io_piece);
    if (!read_all(file.get(), bytes)) {
        error = failure("read", path);
        return false;
    }
    return true;
}

bool write_standard(unsigned long which, std::string_view bytes, std::string& error) {
    const HANDLE h = GetStdHandle(which);
    const char* name = which == STD_ERROR_HANDLE ? "standard error" : "standard output";
    DWORD mode = 0;
    bool ok = h && h != INVALID_HANDLE_VALUE;
    // GetConsoleMode succeeds only for a console, which makes it the test; the mode itself is not
    // used.
    if (ok && GetConsoleMode(h, &mode)) {
        const std::wstring wide = to_utf16(bytes);
        for (std::size_t at = 0; ok && at < wide.size();) {
            DWORD written = 0;
            const auto n = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 8192));
            ok = WriteConsoleW(h, wide.data() + at, n, &written, nullptr) && written > 0;
            at += written;
        }
    } else if (ok) {
        ok = write_all(h, bytes);
    }
    if (!ok)
        error = failure("write", name);
    return ok;
}

bool close_standard_output(std::string& error) {
    const HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!h || h == INVALID_HANDLE_VALUE)
        return true;
    // The slot is emptied before the close, so a later GetStdHandle does not return a closed
    // handle and write_standard fails its handle test instead.
    SetStdHandle(STD_OUTPUT_HANDLE, INVALID_HANDLE_VALUE);
    if (CloseHandle(h))
        return true;
    error = failure("write", "standard output");
    return false;
}

} // namespace sim
