#include "simulator_run.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include "input_file.h"
#include "signals.h"
#include "simulator_process.h"

namespace front {

namespace {

// Standard error gets what the simulator says, as it comes; a failure there has nowhere to go.
void relay_to_standard_error(const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(STDERR_FILENO, bytes, size);
        // GCOVR_EXCL_START not reached: signals but the stops restart a write
        if (n < 0 && errno == EINTR && stop_signal() == 0)
            continue;
        // GCOVR_EXCL_STOP
        if (n <= 0)
            return;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

// One run's traffic: the input into the simulator, its output to the user's and its standard
// error to ours, until it ends or something stops the run.
class simulator_traffic {
public:
    simulator_traffic(int input, output_file& output) : input_(input), output_(output) {
        input_done_ = input < 0; // --help, --version and --requests read no text
    }

    run_outcome run(const simulator_command& command);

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
    std::string pending_, chunk_ = std::string(pipe_piece, '\0');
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

// The simulator ended by itself and the rest of its output went on: the rest of its standard
// error, then its status.
run_outcome simulator_traffic::finished() {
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
            return true; // GCOVR_EXCL_LINE not reached: a pipe that poll found ready is not empty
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
            // GCOVR_EXCL_START not reached: 768 MiB through a pipe (a file's size: TooLarge)
            r_.what = run_outcome::input_too_large;
            return false;
            // GCOVR_EXCL_STOP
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

run_outcome simulator_traffic::run(const simulator_command& command) {
    if (!simulator_.start(command, pipes_, r_.code)) {
        // GCOVR_EXCL_START not reached: simulator_process.cpp says why
        pipes_ = {};
        return r_;
        // GCOVR_EXCL_STOP
    }
    for (;;) {
        if (stop_signal() != 0)
            return end(run_outcome::stopped);
        if (input_done_ && sent_ == pending_.size())
            pipes_.in.reset();
        pollfd fds[slots];
        if (const wait_result w = wait_for_events(fds); w != wait_result::events) {
            if (w == wait_result::failed) {
                // GCOVR_EXCL_START not reached: poll fails only for arguments it cannot take
                return end(run_outcome::wait_failed, errno);
                // GCOVR_EXCL_STOP
            }
            continue;
        }
        // A stop signal's byte in the wake slot only ends the poll: the check at the top stops
        // the run, after this round.
        const auto ready = [&](slot s) { return fds[s].fd >= 0 && fds[s].revents != 0; };
        if (ready(err))
            pass_errors(false);
        bool going = (!ready(out) || pass_output(false)) && (!ready(in) || take_input());
        if (going && ready(feed))
            feed_simulator();
        if (going && ready(ended)) {
            going = pass_output(true); // the rest of what it wrote
            if (going)
                return finished();
        }
        if (!going)
            return end(r_.what, r_.code); // r_ says how
    }
}

} // namespace

run_outcome run_simulator(const std::vector<std::string>& args,
                          std::vector<std::string> environment, int input, output_file& output) {
    const simulator_command command(args, std::move(environment));
    return simulator_traffic(input, output).run(command);
}

} // namespace front
