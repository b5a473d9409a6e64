// The user's input, opened by its name exactly as given: bytes, case and links as Linux has them,
// and /dev/stdin, /dev/fd/N, FIFOs and "-" (standard input) read what the caller gave.
#pragma once

#include <string>

namespace front {

class input_file {
public:
    input_file() = default;
    input_file(const input_file&) = delete;
    input_file& operator=(const input_file&) = delete;
    ~input_file();

    // False with the message on failure. An open interrupted by a signal fails with EINTR's
    // reason; the caller tells a stop from a failure by its own signal flag.
    bool open(const std::string& name, std::string& error);
    int fd() const { return fd_; }

private:
    int fd_ = -1;
    bool owned_ = false;
};

// The host's positions are signed 32-bit numbers: its stories end below 2 GB.
inline constexpr long long largest_story = 0x7FFFFFFE;
std::string too_large(const std::string& name);

} // namespace front
