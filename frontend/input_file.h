// The user's input, opened by its name exactly as given: bytes, case and links as Linux has them,
// and /dev/stdin, /dev/fd/N, FIFOs and "-" (standard input) read what the caller gave.
#pragma once

#include <string>

#include "file_descriptor.h"

namespace front {

class input_file {
public:
    input_file() = default;
    input_file(const input_file&) = delete;
    input_file& operator=(const input_file&) = delete;
    ~input_file() = default;

    // False with the message on failure. An open interrupted by a signal fails with EINTR's
    // reason; the caller tells a stop from a failure by its own signal flag.
    bool open(const std::string& name, std::string& error);
    int fd() const { return file_ ? file_.get() : standard_input_; }

private:
    file_descriptor file_; // the file opened by name; none for standard input
    int standard_input_ = -1;
};

// The largest text the host holds. Its positions are signed 32-bit numbers (stories end below
// 2 GB), but its memory ends first: the simulator, a 32-bit program with 4 GB of address space
// under Wine, holds a text about four times over (the bytes as read, in a buffer that grows by
// doubling, then the story's byte and 16-bit code per character, then the module's copy), and
// runs out of memory a little before 1 GB. 768 MiB leaves room for the rest.
inline constexpr long long largest_story = 768LL << 20;
// "cannot read NAME: it is larger than the 768 MiB the host can hold".
std::string too_large(const std::string& name);

} // namespace front
