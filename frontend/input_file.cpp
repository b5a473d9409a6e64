/*
 * Opens the input without reading any of it, and turns away a folder or an oversized regular file
 * at once, so that the caller fails before it opens its output or starts the simulator.
 */
#include "input_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system_error.h"

namespace front {

std::string too_large(const std::string& name) {
    return "cannot read " + name + ": it is larger than the " +
           std::to_string(largest_story >> 20) + " MiB the host can hold";
}

bool input_file::open(const std::string& name, std::string& error) {
    if (name == "-") {
        standard_input_ = STDIN_FILENO;
        return true;
    }
    file_.reset(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!file_) {
        error = cannot("read", name, errno);
        return false;
    }
    struct stat st {};
    if (::fstat(file_.get(), &st) != 0) {
        // GCOVR_EXCL_START not reached: fstat of an open file fails only for a bad descriptor
        error = cannot("read", name, errno);
        return false;
        // GCOVR_EXCL_STOP
    }
    if (S_ISDIR(st.st_mode)) {
        error = "cannot read " + name + ": it is a folder";
        return false;
    }
    // Only a regular file's size is known beforehand: exactly 805306368 bytes (768 << 20) still
    // pass, and a pipe passes whatever it will deliver.
    if (S_ISREG(st.st_mode) && st.st_size > largest_story) {
        error = too_large(name);
        return false;
    }
    return true;
}

} // namespace front
