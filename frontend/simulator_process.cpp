#include "simulator_process.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "signals.h"

namespace front {

namespace {

// Both ends of a new pipe, closed on exec; false (errno set) when the system refuses.
bool make_pipe(file_descriptor& read_end, file_descriptor& write_end) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false; // GCOVR_EXCL_LINE not reached: descriptors to spare
    read_end.reset(ends[0]);
    write_end.reset(ends[1]);
    ::fcntl(ends[1], F_SETPIPE_SZ, static_cast<int>(pipe_piece)); // refused is fine
    return true;
}

void set_non_blocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// GCOVR_EXCL_START not reached: the child's counts end with its exec
// Between fork and exec: the simulator's own process group (so that a terminal's Ctrl-C reaches
// the front end alone), death with the front end however the front end ends (a SIGKILL leaves it
// no time to stop anything: the kernel does it, and the setting outlasts the exec of wine-run and
// of Wine's loader, which runs the program in this very process), the signals at their defaults
// and the pipes as standard streams. Only async-signal-safe calls.
[[noreturn]] void become_simulator(const simulator_command& command, pid_t parent, int streams[3],
                                   int report) {
    ::setpgid(0, 0);
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
        ::_exit(127); // the front end already ended
    const sigset_t handled = handled_signals();
    for (int s = 1; s < NSIG; ++s)
        if (sigismember(&handled, s) == 1)
            (void)::signal(s, SIG_DFL); // refused only for a number that is no signal
    for (int fd = 0; fd < 3; ++fd)
        if (::dup2(streams[fd], fd) < 0)
            ::_exit(127);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(command.argv()[0], command.argv(), command.envp());
    const int code = errno;
    [[maybe_unused]] const ssize_t ignored = ::write(report, &code, sizeof code);
    ::_exit(127);
}
// GCOVR_EXCL_STOP

} // namespace

simulator_command::simulator_command(const std::vector<std::string>& args,
                                     std::vector<std::string> environment)
    : words_{ORDALIS_WINE_RUN, ORDALIS_SIMULATOR}, environment_(std::move(environment)) {
    words_.insert(words_.end(), args.begin(), args.end());
    // wine-run hands a pipe on standard error what the program writes as it comes: the front end
    // reads it and never waits for the pipe's end, which Wine's desktop process may hold.
    environment_.emplace_back("ORDALIS_WINE_STDERR=as-it-comes");
    for (std::string& w : words_)
        argv_.push_back(w.data());
    argv_.push_back(nullptr);
    for (std::string& w : environment_)
        envp_.push_back(w.data());
    envp_.push_back(nullptr);
}

void simulator_process::stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        wait();
    }
}

int simulator_process::wait() {
    int status = 0;
    while (pid_ > 0 && ::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    follow_job_control(0);
    pid_ = -1;
    pidfd_.reset();
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool simulator_process::start(const simulator_command& command, simulator_pipes& ours, int& code) {
    file_descriptor in, out, err, report_read, report_write;
    if (!make_pipe(in, ours.in) || !make_pipe(ours.out, out) || !make_pipe(ours.err, err) ||
        !make_pipe(report_read, report_write)) {
        // GCOVR_EXCL_START not reached: descriptors to spare
        code = errno;
        return false;
        // GCOVR_EXCL_STOP
    }
    // No handler of ours may run in the child before it sets the signals back.
    sigset_t all, old;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &old);
    const pid_t parent = ::getpid();
    int streams[3] = {in.get(), out.get(), err.get()};
    pid_ = ::fork();
    if (pid_ == 0) {
        // GCOVR_EXCL_START not reached: the child's counts end with its exec
        become_simulator(command, parent, streams, report_write.get());
        // GCOVR_EXCL_STOP
    }
    code = errno;
    if (pid_ > 0) {
        ::setpgid(pid_, pid_); // whichever of the two comes first
        follow_job_control(pid_);
    }
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
    if (pid_ < 0)
        return false; // GCOVR_EXCL_LINE not reached: processes to spare
    // The child's end closes at its exec; before that, it reports why the exec failed.
    report_write.reset();
    int failure = 0;
    ssize_t n = 0;
    while ((n = ::read(report_read.get(), &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    if (n == static_cast<ssize_t>(sizeof failure)) {
        // GCOVR_EXCL_START not reached: wine-run is the checkout's own, and there
        code = failure;
        wait();
        return false;
        // GCOVR_EXCL_STOP
    }
    // The system call itself: glibc's wrapper and its header came late, and Debian 12's first
    // header declared it without C linkage.
    pidfd_.reset(static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0)));
    if (!pidfd_) {
        // GCOVR_EXCL_START not reached: every kernel the project runs on has pidfd_open
        code = errno;
        stop();
        return false;
        // GCOVR_EXCL_STOP
    }
    for (const file_descriptor* fd : {&ours.in, &ours.out, &ours.err})
        set_non_blocking(fd->get());
    return true;
}

} // namespace front
