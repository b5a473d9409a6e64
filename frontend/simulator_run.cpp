#include "simulator_run.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <initializer_list>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "input_file.h"
#include "signals.h"

extern char** environ;

namespace front {

namespace {

constexpr std::size_t piece = 1 << 20;

// One end of a pipe that this process reads or writes; -1 once closed.
struct pipe_end {
    int fd = -1;
    void close() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
};

bool make_pipe(int ends[2]) {
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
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

class simulator_process {
public:
    simulator_process() = default;
    simulator_process(const simulator_process&) = delete;
    simulator_process& operator=(const simulator_process&) = delete;
    ~simulator_process() { stop(); }

    bool start(const std::vector<std::string>& args, pipe_end& in, pipe_end& out, pipe_end& err,
               int& code);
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
        pid_ = -1;
        if (pidfd_ >= 0)
            ::close(pidfd_);
        pidfd_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    int ended_fd() const { return pidfd_; }

private:
    pid_t pid_ = -1;
    int pidfd_ = -1;
};

bool simulator_process::start(const std::vector<std::string>& args, pipe_end& in, pipe_end& out,
                              pipe_end& err, int& code) {
    int to_child[2], from_out[2], from_err[2];
    if (!make_pipe(to_child)) {
        code = errno;
        return false;
    }
    if (!make_pipe(from_out) || !make_pipe(from_err)) {
        code = errno;
        return false;
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, to_child[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&files, from_out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&files, from_err[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF |
                                              POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&attributes, 0);
    const sigset_t handled = handled_signals();
    posix_spawnattr_setsigdefault(&attributes, &handled);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);

    std::vector<std::string> words = {ORDALIS_WINE_RUN, ORDALIS_SIMULATOR};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    // wine-run hands a pipe on standard error what the program writes as it comes: this process
    // reads it and never waits for the pipe's end, which Wine's desktop process may hold.
    ::setenv("ORDALIS_WINE_STDERR", "as-it-comes", 1);
    code = ::posix_spawn(&pid_, argv[0], &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    ::close(to_child[0]);
    ::close(from_out[1]);
    ::close(from_err[1]);
    in.fd = to_child[1];
    out.fd = from_out[0];
    err.fd = from_err[0];
    if (code != 0) {
        pid_ = -1;
        return false;
    }
    // The system call itself: glibc's wrapper and its header came late, and Debian 12's first
    // header declared it without C linkage.
    pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    if (pidfd_ < 0) {
        code = errno;
        stop();
        return false;
    }
    for (const int fd : {in.fd, out.fd, err.fd})
        set_non_blocking(fd);
    return true;
}

} // namespace

run_outcome run_simulator(const std::vector<std::string>& args, int input, output_file& output) {
    run_outcome r;
    pipe_end to_child, from_out, from_err;
    simulator_process simulator;
    if (!simulator.start(args, to_child, from_out, from_err, r.code)) {
        to_child.close();
        from_out.close();
        from_err.close();
        return r;
    }
    std::string pending, chunk(piece, '\0');
    std::size_t sent = 0;
    long long total = 0;
    bool input_done = input < 0; // --help and --requests read no text
    const auto finish = [&](run_outcome::kind what, int code = 0) {
        simulator.stop();
        to_child.close();
        from_out.close();
        from_err.close();
        r.what = what;
        r.code = code;
        return r;
    };
    // Passes on what the simulator wrote on one pipe: one piece, or with `drain` all there is
    // until its end; false when the sink failed.
    const auto pass_on = [&](pipe_end& from, bool drain, const auto& sink) {
        while (from.fd >= 0) {
            const ssize_t n = ::read(from.fd, chunk.data(), chunk.size());
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
                from.close();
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
    };
    // The output goes on to the user's; false when that failed (r says how).
    const auto pass_output = [&](bool drain) {
        return pass_on(from_out, drain, [&](std::size_t n) {
            if (output.write({chunk.data(), n}))
                return true;
            r.what = errno == EPIPE ? run_outcome::output_closed : run_outcome::output_failed;
            r.code = errno;
            return false;
        });
    };
    const auto pass_errors = [&](bool drain) {
        pass_on(from_err, drain, [&](std::size_t n) {
            relay_to_standard_error(chunk.data(), n);
            return true;
        });
    };

    for (;;) {
        if (stop_signal() != 0)
            return finish(run_outcome::stopped);
        if (input_done && sent == pending.size())
            to_child.close();
        pollfd fds[6];
        nfds_t count = 0;
        const auto watch = [&](int fd, short events) {
            fds[count] = {fd, events, 0};
            return fd >= 0 ? count++ : static_cast<nfds_t>(6);
        };
        const nfds_t wake = watch(stop_signal_fd(), POLLIN);
        const nfds_t ended = watch(simulator.ended_fd(), POLLIN);
        const nfds_t out = watch(from_out.fd, POLLIN);
        const nfds_t err = watch(from_err.fd, POLLIN);
        const bool want_input = !input_done && sent == pending.size();
        const nfds_t in = watch(want_input ? input : -1, POLLIN);
        const nfds_t feed = watch(sent < pending.size() ? to_child.fd : -1, POLLOUT);
        if (::poll(fds, count, -1) < 0) {
            if (errno == EINTR)
                continue;
            return finish(run_outcome::not_started, errno);
        }
        const auto ready = [&](nfds_t i) { return i < count && fds[i].revents != 0; };
        if (ready(wake))
            continue; // the check at the top stops the run
        if (ready(err))
            pass_errors(false);
        if (ready(out) && !pass_output(false))
            return finish(r.what, r.code);
        if (ready(in)) {
            const ssize_t n = ::read(input, chunk.data(), chunk.size());
            if (n < 0 && errno != EINTR && errno != EAGAIN)
                return finish(run_outcome::input_failed, errno);
            if (n == 0)
                input_done = true;
            if (n > 0) {
                total += n;
                if (total > largest_story) {
                    r.too_large = true;
                    return finish(run_outcome::input_failed);
                }
                pending.assign(chunk.data(), static_cast<std::size_t>(n));
                sent = 0;
            }
        }
        if (ready(feed)) {
            const ssize_t n = ::write(to_child.fd, pending.data() + sent, pending.size() - sent);
            if (n > 0)
                sent += static_cast<std::size_t>(n);
            if (n < 0 && errno != EINTR && errno != EAGAIN) {
                // The simulator stopped reading (a wrong option, say): its status tells why.
                to_child.close();
                input_done = true;
                pending.clear();
                sent = 0;
            }
        }
        if (ready(ended)) {
            if (!pass_output(true))
                return finish(r.what, r.code);
            pass_errors(true);
            to_child.close();
            from_out.close();
            from_err.close();
            r.what = run_outcome::finished;
            r.status = simulator.wait();
            return r;
        }
    }
}

} // namespace front
