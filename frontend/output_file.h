// Where the result goes: standard output, or a file replaced the way `sort -o` users expect
// without its risk. The result is written to a new file in the target's folder (a unique name,
// made with O_EXCL), flushed and renamed over the target only once it is whole; a symbolic link
// is written through (the file it names is replaced, the link stays); the new file takes the
// old one's mode, owner and group; a new target gets 0666 & ~umask; a target that is no regular
// file (a device, a FIFO, /dev/stdout) is written in place.
#pragma once

#include <string>
#include <string_view>

namespace front {

class output_file {
public:
    output_file() = default;
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;
    ~output_file(); // removes a file never committed

    // "-": standard output. False with the message when the target cannot be written; a
    // warning (an owner that could not be kept) goes to `note`.
    bool open(const std::string& name, std::string& error, std::string& note);
    // Writes all of bytes; false with errno set (EINTR when a signal came first).
    bool write(std::string_view bytes);
    // Flushes, closes and renames the new file over the target. False with the message.
    bool commit(std::string& error);
    // The message for a failed write (errno as write left it).
    std::string write_error(int code) const;
    bool is_standard_output() const { return fd_ == 1 && !owned_; }

private:
    int fd_ = -1, folder_ = -1;
    bool owned_ = false, committed_ = false;
    std::string name_, base_, temporary_; // temporary_: empty when written in place
};

} // namespace front
