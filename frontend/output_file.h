// Where the result goes: standard output, or a file replaced the way `sort -o` users expect
// without its risk. The kernel resolves the name, links included, with every protection it
// applies (protected_symlinks, protected_regular, nosymfollow, the folders' permissions); the file
// that a link leads to is replaced and the link stays. The folder for a new file is the one that
// the kernel names for the opened file, used only once it is seen to hold that very file (device
// and inode); otherwise the file is written in place. output_way.h says which way a target takes.
#pragma once

#include <string>
#include <string_view>
#include <sys/stat.h>

#include "file_descriptor.h"
#include "output_way.h"

namespace front {

class output_file {
public:
    output_file() = default;
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;
    ~output_file(); // removes a new file never committed

    // "-": standard output. False with the message when the target cannot be written.
    bool open(const std::string& name, std::string& error);
    // Writes all of bytes; false with errno set (EINTR when a signal came first).
    bool write(std::string_view bytes);
    // Waits for the lock of a target written in place, while a stop signal may still end the
    // run. False with the message, or with EINTR's when a signal came.
    bool lock(std::string& error);
    // Puts the whole result in its place: renamed over the target or written into it. False
    // with the message.
    bool commit(std::string& error);
    // The message for a failed write (errno as write left it).
    std::string write_error(int code) const;
    bool is_standard_output() const { return way_ == output_way::standard_output; }

private:
    bool open_named_folder(std::string& error);
    bool find_folder(int found, const struct stat& st);
    bool open_target(const struct stat& st, std::string& error);
    bool lock_target(std::string& error);
    bool write_in_place(int from, std::string& error);
    bool replace_by_rename(std::string& error);

    output_way way_ = output_way::standard_output;
    file_descriptor file_;   // what the run writes into (none for standard output)
    file_descriptor target_; // an existing target, open for its attributes or to write into
    file_descriptor folder_; // the folder whose entry base_ is the target
    bool locked_ = false;
    bool committed_ = false;
    std::string name_, base_, temporary_; // temporary_: the new file's name in folder_, if any
};

} // namespace front
