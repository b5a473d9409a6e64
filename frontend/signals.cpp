#include "signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

namespace front {

namespace {

// Set by the handler, read by the run: the one state a signal handler may share.
volatile std::sig_atomic_t stopped_by = 0;
int wake_pipe[2] = {-1, -1};

extern "C" void on_stop_signal(int signal) {
    const int saved = errno;
    if (stopped_by == 0)
        stopped_by = signal;
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(wake_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

sigset_t handled_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ})
        sigaddset(&set, s);
    return set;
}

bool catch_stop_signals() {
    if (::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction stop {};
    stop.sa_handler = on_stop_signal;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = 0; // no SA_RESTART: a blocking read, write or open returns EINTR
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        if (::sigaction(s, &stop, nullptr) != 0)
            return false;
    for (int s : {SIGPIPE, SIGXFSZ})
        if (::sigaction(s, &ignore, nullptr) != 0)
            return false;
    return true;
}

int stop_signal() {
    return stopped_by;
}

int stop_signal_fd() {
    return wake_pipe[0];
}

} // namespace front
