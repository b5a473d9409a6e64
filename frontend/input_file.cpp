/*
 * Turns a name into a readable descriptor and turns down folders and oversized regular files
 * before any text is read.
 */
#include "input_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system_error.h"

namespace front {

input_file::~input_file() {
    if (owned_)
        ::close(fd_);
}

std::string too_large(const std::string& name) {
    return "cannot read " + name + ": it is larger than the host's 2 GB story";
}

bool input_file::open(const std::string& name, std::string& error) {
    if (name == "-") {
        fd_ = STDIN_FILENO;
        return true;
    }
    fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) {
        error = cannot("read", name, errno);
        return false;
    }
    // Set before the checks below, so that the destructor closes the descriptor when one of them
    // fails.
    owned_ = true;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        error = cannot("read", name, errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = "cannot read " + name + ": it is a folder";
        return false;
    }
    // Other kinds have no size to go by here; run_simulator counts their bytes as they come.
    if (S_ISREG(st.st_mode) && st.st_size > largest_story) {
        error = too_large(name);
        return false;
    }
    return true;
}

} // namespace front
