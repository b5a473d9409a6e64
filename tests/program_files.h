// Files of the program tests. Each test has files of its own (ctest runs the tests side by side),
// and reads and writes them by \\?\ paths, so that names like nul.txt are plain files here too.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "program/program.h"
#include "test_support.h"

namespace test {

inline std::wstring wide(const std::string& utf8) {
    std::wstring w(utf8.size(), L'\0');
    w.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(),
                                                          static_cast<int>(utf8.size()), w.data(),
                                                          static_cast<int>(w.size()))));
    return w;
}

// Paths here are absolute (beside the test program), so \\?\ goes straight in front.
inline std::wstring verbatim(const std::string& path) {
    std::wstring w = wide(path);
    std::replace(w.begin(), w.end(), L'/', L'\\');
    return L"\\\\?\\" + w;
}

inline bool exists(const std::string& path) {
    return GetFileAttributesW(verbatim(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline std::string read(const std::string& path) {
    const HANDLE h = CreateFileW(verbatim(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    std::string bytes;
    if (h == INVALID_HANDLE_VALUE)
        return "(no file)";
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(h);
    return bytes;
}

inline void write(const std::string& path, const std::string& bytes) {
    const HANDLE h =
        CreateFileW(verbatim(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    ASSERT_EQ(written, bytes.size());
    CloseHandle(h);
}

// A name of this test's own beside the test program.
inline std::string own_file(const std::string& name) {
    const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
    std::string id = std::string(t->test_suite_name()) + "." + t->name();
    for (char& c : id)
        if (c == '/')
            c = '.';
    return beside_program("program_test." + id + "." + name);
}

// A folder of this test's own, made empty.
inline std::string own_folder() {
    const std::string folder = own_file("dir");
    WIN32_FIND_DATAW found;
    const HANDLE h = FindFirstFileW((verbatim(folder) + L"\\*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do
            DeleteFileW((verbatim(folder) + L"\\" + found.cFileName).c_str());
        while (FindNextFileW(h, &found));
        FindClose(h);
    }
    CreateDirectoryW(verbatim(folder).c_str(), nullptr);
    return folder;
}

inline sim::program_result run(const std::vector<std::string>& args) {
    return sim::run_program(args);
}

} // namespace test
