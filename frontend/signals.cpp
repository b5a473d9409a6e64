#include "signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

#include "file_descriptor.h"

namespace front {

namespace {

constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int job_control_stops[] = {SIGTSTP, SIGTTIN, SIGTTOU};
constexpr int ignored_signals[] = {SIGPIPE, SIGXFSZ};

// Set by the handlers or for them: the one state a signal handler may share.
volatile std::sig_atomic_t stopped_by = 0;
volatile std::sig_atomic_t follower = 0; // the simulator's process group, or 0

// The pipe that a stop signal writes a byte into, so that a poll wakes. Its ends are made once,
// before any handler is installed, and last as long as the process.
struct wake_pipe {
    file_descriptor read_end, write_end;
};
wake_pipe wake;

extern "C" void on_stop_signal(int signal) {
    const int saved = errno;
    if (stopped_by == 0)
        stopped_by = signal;
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(wake.write_end.get(), &byte, 1);
    errno = saved;
}

// Stops the simulator's group, then this process as the signal's default action would; the
// process goes on here once continued. The signal is blocked while its handler runs, so it is
// raised again at its default and let through alone; the handler is put back afterwards.
extern "C" void on_job_stop(int signal) {
    const int saved = errno;
    if (follower > 0)
        ::kill(-static_cast<pid_t>(follower), SIGSTOP);
    struct sigaction default_action {
    }, handler{};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    ::sigaction(signal, &default_action, &handler);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    (void)::raise(signal); // cannot fail for a signal that the system just gave
    sigset_t old;
    ::sigprocmask(SIG_UNBLOCK, &only, &old);
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
    ::sigaction(signal, &handler, nullptr);
    errno = saved;
}

extern "C" void on_continue(int) {
    const int saved = errno;
    if (follower > 0)
        ::kill(-static_cast<pid_t>(follower), SIGCONT);
    errno = saved;
}

bool install(int signal, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    return ::sigaction(signal, &action, nullptr) == 0;
}

} // namespace

sigset_t handled_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : stop_signals)
        sigaddset(&set, s);
    for (int s : job_control_stops)
        sigaddset(&set, s);
    for (int s : ignored_signals)
        sigaddset(&set, s);
    sigaddset(&set, SIGCONT);
    return set;
}

bool catch_stop_signals() {
    // GCOVR_EXCL_START not reached: no pipe or handler is refused but for a lack of descriptors
    if (!wake.read_end) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
            return false;
        wake.read_end.reset(ends[0]);
        wake.write_end.reset(ends[1]);
    }
    // No SA_RESTART for a stop: a blocking read, write or open returns EINTR (an open of a FIFO
    // that nobody writes would otherwise wait on). Job control is no reason to give a call up.
    for (int s : stop_signals)
        if (!install(s, on_stop_signal, 0))
            return false;
    for (int s : job_control_stops)
        if (!install(s, on_job_stop, SA_RESTART))
            return false;
    if (!install(SIGCONT, on_continue, SA_RESTART))
        return false;
    for (int s : ignored_signals)
        if (!install(s, SIG_IGN, 0))
            return false;
    // GCOVR_EXCL_STOP
    return true;
}

int stop_signal() {
    return stopped_by;
}

int stop_signal_fd() {
    return wake.read_end.get();
}

void follow_job_control(pid_t group) {
    follower = static_cast<std::sig_atomic_t>(group);
}

} // namespace front
