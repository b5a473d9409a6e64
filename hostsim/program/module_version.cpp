/*
 * Reads the fixed version block from a module file's resources and reports it as text under the
 * program's own version; a failure gives status 1 and a message instead.
 */
#include "module_version.h"

#include <windows.h>

#include <vector>

#include "file_io.h"
#include "model/unicode.h"

namespace sim {

namespace {

// 1.2.0.0 reads "1.2", 1.2.1.0 "1.2.1", as the project's own version does.
std::string readable_version(const VS_FIXEDFILEINFO& info) {
    const unsigned parts[4] = {HIWORD(info.dwFileVersionMS), LOWORD(info.dwFileVersionMS),
                               HIWORD(info.dwFileVersionLS), LOWORD(info.dwFileVersionLS)};
    int shown = 4;
    while (shown > 2 && parts[shown - 1] == 0)
        --shown;
    std::string text;
    for (int i = 0; i < shown; ++i)
        text += (i > 0 ? "." : "") + std::to_string(parts[i]);
    return text;
}

} // namespace

program_result version_report(const std::string& module_path) {
    const std::wstring path = to_utf16(module_path);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    std::vector<char> block(size);
    VS_FIXEDFILEINFO* info = nullptr;
    UINT info_size = 0;
    // A size of 0 already means failure, and the short circuit then leaves that call's error code
    // for the message. On success info points into block, which therefore has to outlive it.
    if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, block.data()) ||
        !VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &info_size) ||
        info_size < sizeof(VS_FIXEDFILEINFO))
        return {1,
                {},
                "hostsim: cannot read the version of " + module_path + ": " +
                    system_message(GetLastError()) + "\n"};
    const std::size_t slash = module_path.find_last_of("/\\");
    const std::string name =
        slash == std::string::npos ? module_path : module_path.substr(slash + 1);
    return {
        0, "hostsim " ORDALIS_VERSION_TEXT "\n" + name + " " + readable_version(*info) + "\n", {}};
}

} // namespace sim
