// The program's one input file, read only, by a path that Windows device names cannot capture
// (nul.txt, aux.txt and com1.txt are ordinary files here), standard input and output, and every
// failure with the system's reason. The program writes no file: the front end owns the user's.
#pragma once

#include <string>
#include <string_view>

namespace sim {

// The system's text for an error code, without its final line break.
std::string system_message(unsigned long code);

// The \\?\ form of a path, made absolute against the current folder.
std::wstring verbatim_path(std::wstring_view path);

// Reads a whole file, or standard input for "-". On failure: false and the reason.
bool read_input(const std::string& path, std::string& bytes, std::string& error);

// A Windows file handle that closes itself; close() reports whether the close succeeded.
class file_handle {
public:
    file_handle(); // no file
    explicit file_handle(void* h) : h_(h) {}
    file_handle(const file_handle&) = delete;
    file_handle& operator=(const file_handle&) = delete;
    ~file_handle() { close(); }
    bool ok() const;
    void* get() const { return h_; }
    bool close();

private:
    void* h_;
};

// Writes all of `bytes` to standard output or standard error (STD_OUTPUT_HANDLE, ...); a console
// is given the text as UTF-16, anything else the bytes as they are.
bool write_standard(unsigned long which, std::string_view bytes, std::string& error);

// Closes standard output, so that a failure of the last write shows in the exit status.
bool close_standard_output(std::string& error);

} // namespace sim
