// Files of the program tests. Each test program makes a temporary folder of its own and each test
// has files of its own there, so that any number of runs of one build folder may go side by side;
// they are read and written by \\?\ paths, so that names like nul.txt are plain files here too.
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

// Paths here are absolute (a temporary folder, beside the test program), so \\?\ goes straight in
// front.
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

// Removes a folder and everything in it.
inline void remove_tree(const std::wstring& verbatim_folder) {
    WIN32_FIND_DATAW found;
    const HANDLE h = FindFirstFileW((verbatim_folder + L"\\*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = verbatim_folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                remove_tree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(h, &found));
        FindClose(h);
    }
    RemoveDirectoryW(verbatim_folder.c_str());
}

// This program's temporary folder, made on first use with a name no other process holds, and
// removed with what it holds when the program ends.
class private_folder {
public:
    private_folder() {
        wchar_t temp[MAX_PATH + 1] = {};
        const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
        std::string base(static_cast<std::size_t>(WideCharToMultiByte(
                             CP_UTF8, 0, temp, static_cast<int>(n), nullptr, 0, nullptr, nullptr)),
                         '\0');
        WideCharToMultiByte(CP_UTF8, 0, temp, static_cast<int>(n), base.data(),
                            static_cast<int>(base.size()), nullptr, nullptr);
        for (unsigned tries = 0;; ++tries) {
            path_ = base + "ordalis-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(tries);
            if (CreateDirectoryW(verbatim(path_).c_str(), nullptr))
                break;
        }
    }
    private_folder(const private_folder&) = delete;
    private_folder& operator=(const private_folder&) = delete;
    ~private_folder() { remove_tree(verbatim(path_)); }
    const std::string& path() const { return path_; }

    static const private_folder& of_this_program() {
        static const private_folder folder;
        return folder;
    }

private:
    std::string path_;
};

// A name of this test's own in the program's temporary folder.
inline std::string own_file(const std::string& name) {
    const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
    std::string id = std::string(t->test_suite_name()) + "." + t->name();
    for (char& c : id)
        if (c == '/')
            c = '.';
    return private_folder::of_this_program().path() + "\\" + id + "." + name;
}

// A folder of this test's own, made empty.
inline std::string own_folder() {
    const std::string folder = own_file("dir");
    remove_tree(verbatim(folder));
    CreateDirectoryW(verbatim(folder).c_str(), nullptr);
    return folder;
}

inline sim::program_result run(const std::vector<std::string>& args) {
    return sim::run_program(args);
}

} // namespace test
