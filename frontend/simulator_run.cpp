#include "simulator_run.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <initializer_list>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "file_descriptor.h"
#include "input_file.h"
#include "signals.h"

extern char** environ;

namespace front {

namespace {

constexpr std::size_t piece = 1 << 20;

// Both ends of a new pipe, closed on exec; false (errno set) when the system refuses.
bool make_pipe(file_descriptor& read_end, file_descriptor& write_end) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    read_end.reset(ends[0]);
    write_end.reset(ends[1]);
    // A larger pipe takes a megabyte per wake-up instead of 64 KB; refused is fine.
    ::fcntl(ends[1], F_SETPIPE_SZ, static_cast<int>(piece));
    return true;
}

void set_non_blocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Standard error gets what the simulator says, as it comes; a failure there has nowhere to go.
void relay_to_standard_error(const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(STDERR_FILENO, bytes, size);
        if (n < 0 && errno == EINTR && stop_signal() == 0)
            continue;
        if (n <= 0)
            return;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

// This process's ends of the simulator's standard streams.
struct simulator_pipes {
    file_descriptor in, out, err;
};

// The command line and environment of the simulator, made before the fork: the child only calls
// what is safe between fork and exec.
struct simulator_command {
    std::vector<std::string> words;
    std::vector<char*> argv;

    explicit simulator_command(const std::vector<std::string>& args)
        : words{ORDALIS_WINE_RUN, ORDALIS_SIMULATOR} {
        words.insert(words.end(), args.begin(), args.end());
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
    }
    // argv points into words: a copy would point into the original's.
    simulator_command(const simulator_command&) = delete;
    simulator_command& operator=(const simulator_command&) = delete;
};

class simulator_process {
public:
    simulator_process() = default;
    simulator_process(const simulator_process&) = delete;
    simulator_process& operator=(const simulator_process&) = delete;
    ~simulator_process() { stop(); }

    // Starts it with the given pipes; false with code set (errno) when it could not be.
    bool start(const simulator_command& command, simulator_pipes& ours, int& code);
    // Kills the simulator (it writes nothing of the user's, so nothing is lost) and waits.
    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            wait();
        }
    }
    // The exit status, as a shell gives it.
    int wait() {
        int status = 0;
        while (pid_ > 0 && ::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        follow_job_control(0);
        pid_ = -1;
        pidfd_.reset();
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    int ended_fd() const { return pidfd_.get(); }

private:
    pid_t pid_ = -1;
    file_descriptor pidfd_;
};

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
            ::signal(s, SIG_DFL);
    for (int fd = 0; fd < 3; ++fd)
        if (::dup2(streams[fd], fd) < 0)
            ::_exit(127);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(command.argv[0], command.argv.data(), environ);
    const int code = errno;
    [[maybe_unused]] const ssize_t ignored = ::write(report, &code, sizeof code);
    ::_exit(127);
}

bool simulator_process::start(const simulator_command& command, simulator_pipes& ours, int& code) {
    file_descriptor in, out, err, report_read, report_write;
    if (!make_pipe(in, ours.in) || !make_pipe(ours.out, out) || !make_pipe(ours.err, err) ||
        !make_pipe(report_read, report_write)) {
        code = errno;
        return false;
    }
    // wine-run hands a pipe on standard error what the program writes as it comes: this process
    // reads it and never waits for the pipe's end, which Wine's desktop process may hold.
    ::setenv("ORDALIS_WINE_STDERR", "as-it-comes", 1);
    // No handler of ours may run in the child before it sets the signals back.
    sigset_t all, old;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &old);
    const pid_t parent = ::getpid();
    int streams[3] = {in.get(), out.get(), err.get()};
    pid_ = ::fork();
    if (pid_ == 0)
        become_simulator(command, parent, streams, report_write.get());
    code = errno;
    if (pid_ > 0) {
        ::setpgid(pid_, pid_); // whichever of the two comes first
        follow_job_control(pid_);
    }
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
    if (pid_ < 0)
        return false;
    // The child's end closes at its exec; before that, it reports why the exec failed.
    report_write.reset();
    int failure = 0;
    ssize_t n;
    while ((n = ::read(report_read.get(), &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    if (n == static_cast<ssize_t>(sizeof failure)) {
        code = failure;
        wait();
        return false;
    }
    // The system call itself: glibc's wrapper and its header came late, and Debian 12's first
    // header declared it without C linkage.
    pidfd_.reset(static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0)));
    if (!pidfd_) {
        code = errno;
        stop();
        return false;
    }
    for (const file_descriptor* fd : {&ours.in, &ours.out, &ours.err})
        set_non_blocking(fd->get());
    return true;
}

// One run's traffic: the input into the simulator, its output to the user's and its standard
// error to ours, until it ends or something stops the run.
class simulator_traffic {
public:
    simulator_traffic(int input, output_file& output) : input_(input), output_(output) {
        input_done_ = input < 0; // --help, --version and --requests read no text
    }

    run_outcome run(const std::vector<std::string>& args);

private:
    // The poll's slots; a slot of a closed descriptor is left out.
    enum slot { wake, ended, out, err, in, feed, slots };

    enum class wait_result { events, interrupted, failed };
    wait_result wait_for_events(pollfd (&fds)[slots]);
    bool take_input();
    void feed_simulator();
    bool pass_output(bool drain);
    void pass_errors(bool drain);
    template <class Sink>
    bool pass_on(file_descriptor& from, bool drain, const Sink& sink);
    run_outcome end(run_outcome::kind what, int code = 0);
    run_outcome finished();

    int input_;
    output_file& output_;
    simulator_pipes pipes_;
    simulator_process simulator_;
    run_outcome r_;
    std::string pending_, chunk_ = std::string(piece, '\0');
    std::size_t sent_ = 0;
    long long total_ = 0;
    bool input_done_;
};

run_outcome simulator_traffic::end(run_outcome::kind what, int code) {
    simulator_.stop();
    pipes_ = {};
    r_.what = what;
    r_.code = code;
    return r_;
}

// The simulator ended by itself: the rest of what it wrote, then its status.
run_outcome simulator_traffic::finished() {
    if (!pass_output(true))
        return end(r_.what, r_.code);
    pass_errors(true);
    pipes_ = {};
    r_.what = run_outcome::finished;
    r_.status = simulator_.wait();
    return r_;
}

// Passes on what the simulator wrote on one pipe: one piece, or with `drain` all there is until
// its end; false when the sink failed.
template <class Sink>
bool simulator_traffic::pass_on(file_descriptor& from, bool drain, const Sink& sink) {
    while (from) {
        const ssize_t n = ::read(from.get(), chunk_.data(), chunk_.size());
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
            from.reset();
            break;
        }
        if (n < 0)
            return true;
        if (!sink(static_cast<std::size_t>(n)))
            return false;
        if (!drain)
            return true;
    }
    return true;
}

// The output goes on to the user's; false when that failed (r_ says how).
bool simulator_traffic::pass_output(bool drain) {
    return pass_on(pipes_.out, drain, [&](std::size_t n) {
        if (output_.write({chunk_.data(), n}))
            return true;
        r_.what = errno == EPIPE ? run_outcome::output_closed : run_outcome::output_failed;
        r_.code = errno;
        return false;
    });
}

void simulator_traffic::pass_errors(bool drain) {
    pass_on(pipes_.err, drain, [&](std::size_t n) {
        relay_to_standard_error(chunk_.data(), n);
        return true;
    });
}

// Reads the next piece of the input; false when that failed (r_ says how).
bool simulator_traffic::take_input() {
    const ssize_t n = ::read(input_, chunk_.data(), chunk_.size());
    if (n < 0 && errno != EINTR && errno != EAGAIN) {
        r_.what = run_outcome::input_failed;
        r_.code = errno;
        return false;
    }
    if (n == 0)
        input_done_ = true;
    if (n > 0) {
        total_ += n;
        if (total_ > largest_story) {
            r_.what = run_outcome::input_failed;
            r_.too_large = true;
            return false;
        }
        pending_.assign(chunk_.data(), static_cast<std::size_t>(n));
        sent_ = 0;
    }
    return true;
}

void simulator_traffic::feed_simulator() {
    const ssize_t n = ::write(pipes_.in.get(), pending_.data() + sent_, pending_.size() - sent_);
    if (n > 0)
        sent_ += static_cast<std::size_t>(n);
    if (n < 0 && errno != EINTR && errno != EAGAIN) {
        // The simulator stopped reading (a wrong option, say): its status tells why.
        pipes_.in.reset();
        input_done_ = true;
        pending_.clear();
        sent_ = 0;
    }
}

// Waits for the next event: failed leaves errno saying why.
simulator_traffic::wait_result simulator_traffic::wait_for_events(pollfd (&fds)[slots]) {
    const bool want_input = !input_done_ && sent_ == pending_.size();
    const int watched[slots] = {
        stop_signal_fd(), simulator_.ended_fd(),    pipes_.out.get(),
        pipes_.err.get(), want_input ? input_ : -1, sent_ < pending_.size() ? pipes_.in.get() : -1};
    for (int i = 0; i < slots; ++i)
        fds[i] = {watched[i], static_cast<short>(i == feed ? POLLOUT : POLLIN), 0};
    // A negative descriptor is one that poll leaves out and reports nothing for.
    if (::poll(fds, slots, -1) >= 0)
        return wait_result::events;
    return errno == EINTR ? wait_result::interrupted : wait_result::failed;
}

run_outcome simulator_traffic::run(const std::vector<std::string>& args) {
    if (!simulator_.start(simulator_command(args), pipes_, r_.code)) {
        pipes_ = {};
        return r_;
    }
    for (;;) {
        if (stop_signal() != 0)
            return end(run_outcome::stopped);
        if (input_done_ && sent_ == pending_.size())
            pipes_.in.reset();
        pollfd fds[slots];
        if (const wait_result w = wait_for_events(fds); w != wait_result::events) {
            if (w == wait_result::failed)
                return end(run_outcome::not_started, errno);
            continue;
        }
        const auto ready = [&](slot s) { return fds[s].fd >= 0 && fds[s].revents != 0; };
        if (ready(wake))
            continue; // the check at the top stops the run
        if (ready(err))
            pass_errors(false);
        if (ready(out) && !pass_output(false))
            return end(r_.what, r_.code);
        if (ready(in) && !take_input())
            return end(r_.what, r_.code);
        if (ready(feed))
            feed_simulator();
        if (ready(ended))
            return finished();
    }
}

} // namespace

run_outcome run_simulator(const std::vector<std::string>& args, int input, output_file& output) {
    return simulator_traffic(input, output).run(args);
}

} // namespace front
