/*
 * Words the message for a failed call and writes messages unbuffered to standard error.
 */
#include "system_error.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace front {

std::string cannot(const char* verb, const std::string& name, int code) {
    return std::string("cannot ") + verb + " " + name + ": " + std::strerror(code);
}

void report(const std::string& message) {
    const std::string line = "hostsim: " + message + "\n";
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
        // Retried even after a stop signal, unlike in relay_to_standard_error, so an interrupted
        // message still comes out whole.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // nowhere left to say it
        done += static_cast<std::size_t>(n);
    }
}

} // namespace front
