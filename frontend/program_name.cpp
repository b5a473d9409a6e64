/*
 * Holds the command's name in one string and puts it before each message, which goes straight to
 * standard error without a stdio buffer.
 */
#include "program_name.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace front {

namespace {
std::string& name_of_program() {
    static std::string name = "ordalis-run";
    return name;
}
} // namespace

void set_program_name(const char* argv0) {
    if (argv0 == nullptr || *argv0 == '\0')
        return;
    // "/usr/bin/sorter" gives "sorter"; a name without a slash is kept whole.
    const char* slash = std::strrchr(argv0, '/');
    name_of_program() = slash != nullptr ? slash + 1 : argv0;
}

const std::string& program_name() {
    return name_of_program();
}

void report(const std::string& message) {
    const std::string line = program_name() + ": " + message + "\n";
    std::size_t done = 0;
    // One write may take only part of the line, so done marks where the next resumes.
    while (done < line.size()) {
        const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue; // GCOVR_EXCL_LINE not reached: signals but the stops restart a write
        if (n <= 0)
            return; // nowhere left to say it
        done += static_cast<std::size_t>(n);
    }
}

} // namespace front
