// Where the result goes: standard output, or a file replaced the way `sort -o` users expect
// without its risk. A symbolic link is written through (the file it names is replaced, the link
// stays); a target that is no regular file (a device, a FIFO, /dev/stdout) is written as it is.
//
// A regular file is replaced by rename when the new file can carry everything the old one had:
// the result goes to a new file in the target's folder (a unique name, made with O_EXCL), which
// once whole takes the old one's owner, group, mode, ACL and extended attributes, is checked to
// hold them all, flushed and renamed over the target, and the folder is flushed. A new target
// gets 0666 & ~umask. When the old file has something that a new one cannot carry (other hard
// links, a mount on it, an owner or group the caller cannot give, an attribute that does not
// copy, a folder that takes no new file), the result is written into the file itself, as
// `sort -o` does, but only once it is whole: it is kept apart meanwhile, then the file's room is
// reserved before a byte of it changes, the result written over it, the file cut to its length
// and flushed. A target that nobody may write stays refused.
#pragma once

#include <string>
#include <string_view>

#include "file_descriptor.h"

namespace front {

class output_file {
public:
    output_file() = default;
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;
    ~output_file(); // removes a new file never committed

    // "-": standard output. False with the message when the target cannot be written. `note`
    // takes a warning for standard error (none is given today).
    bool open(const std::string& name, std::string& error, std::string& note);
    // Writes all of bytes; false with errno set (EINTR when a signal came first).
    bool write(std::string_view bytes);
    // Puts the whole result in its place: renamed over the target or written into it. False
    // with the message.
    bool commit(std::string& error);
    // The message for a failed write (errno as write left it).
    std::string write_error(int code) const;
    bool is_standard_output() const { return way_ == way::standard_output; }

private:
    enum class way {
        standard_output, // the caller's standard output, borrowed
        as_it_is,        // a device or FIFO, written directly
        replace,         // a new file renamed over the target (or made, when none existed)
        in_place,        // the result kept in a file of its own, then written into the target
    };
    bool open_in_place(std::string& error);
    bool write_in_place(int from, std::string& error);
    bool replace_by_rename(std::string& error);

    way way_ = way::standard_output;
    file_descriptor file_;   // what the run writes into (none for standard output)
    file_descriptor target_; // an existing target, open for its attributes or to write into
    file_descriptor folder_; // the target's folder
    bool committed_ = false;
    std::string name_, base_, temporary_; // temporary_: the new file's name in folder_, if any
};

} // namespace front
