// ordalis-run: the main job on Linux. It does everything that touches the user's files, terminal
// and signals with the system's own calls: reads FILE (or standard input) by its name exactly as
// given, starts the Windows host simulator under Wine with the text on its standard input and the
// other options on its command line, and writes what it sorts to standard output or, with -o,
// into a new file that replaces the target once it is whole. The simulator's messages and exit
// statuses are kept: 0 written, 1 trouble, 2 a wrong command line (with --check: 1 out of order,
// 2 trouble); a stop signal exits 128 + the signal, a closed output pipe 141.
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <string>
#include <unistd.h>
#include <vector>

#include "collation_locale.h"
#include "command_line.h"
#include "input_file.h"
#include "output_file.h"
#include "program_name.h"
#include "signals.h"
#include "simulator_run.h"
#include "system_error.h"

namespace {

constexpr int exit_trouble = 1, exit_usage = 2, exit_check_trouble = 2;
constexpr int exit_closed_pipe = 128 + SIGPIPE;

int run(const front::command_line& c) {
    const int trouble = c.check ? exit_check_trouble : exit_trouble;
    const auto fail = [](const std::string& message, int status) {
        front::report(message);
        return status;
    };
    const auto stopped = [] { return 128 + front::stop_signal(); };
    if (!c.error.empty())
        return fail(c.error + front::more_help(), exit_usage);
    // GCOVR_EXCL_START not reached: signals.cpp says why
    if (!front::catch_stop_signals())
        return fail(front::cannot("handle", "the stop signals", errno), exit_trouble);
    // GCOVR_EXCL_STOP
    std::string error;
    front::input_file input;
    const bool reads = !c.help && !c.version && !c.requests;
    if (reads && !input.open(c.input, error))
        return front::stop_signal() ? stopped() : fail(error, trouble);
    const std::string target = c.help || c.version ? "-" : c.output.value_or("-");
    if (target.empty()) // names no file; the new file's folder would come out as the current one
        return fail(front::cannot("write", target, ENOENT), trouble);
    front::output_file output;
    if (!output.open(target, error))
        return front::stop_signal() ? stopped() : fail(error, trouble);
    // --version: this program's line, then the simulator's and the module's.
    if (c.version && !output.write(front::program_name() + " " ORDALIS_VERSION_TEXT "\n"))
        return errno == EPIPE ? exit_closed_pipe : fail(output.write_error(errno), trouble);
    if (c.help && !output.write(front::usage()))
        return errno == EPIPE ? exit_closed_pipe : fail(output.write_error(errno), trouble);
    const front::run_outcome r =
        c.help ? front::run_outcome{front::run_outcome::finished}
               : front::run_simulator(front::simulator_arguments(c, ::isatty(STDERR_FILENO) != 0),
                                      front::simulator_environment(),
                                      reads ? input.fd() : -1, output);
    switch (r.what) {
    case front::run_outcome::stopped:
        return stopped();
    case front::run_outcome::output_closed:
        return exit_closed_pipe;
    case front::run_outcome::output_failed:
        return fail(output.write_error(r.code), trouble);
    case front::run_outcome::input_failed:
        return fail(front::cannot("read", c.input == "-" ? "standard input" : c.input, r.code),
                    trouble);
    // GCOVR_EXCL_START not reached: simulator_run.cpp and simulator_process.cpp say why
    case front::run_outcome::input_too_large:
        return fail(front::too_large(c.input), trouble);
    case front::run_outcome::not_started:
        return fail(front::cannot("start", "the host simulator", r.code), trouble);
    case front::run_outcome::wait_failed:
        return fail(front::cannot("wait for", "the host simulator", r.code), trouble);
        // GCOVR_EXCL_STOP
    case front::run_outcome::finished:
        break;
    }
    if (r.status != 0)
        return r.status;
    // A target written in place waits for other writers first; a stop signal still ends the wait.
    if (!output.lock(error))
        return front::stop_signal() ? stopped() : fail(error, trouble);
    // Past this point the result stands: a stop signal is too late to undo it.
    sigset_t all, old;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &old);
    if (front::stop_signal() != 0)
        return stopped(); // GCOVR_EXCL_LINE not reached: a window between two calls
    if (!output.commit(error))
        return fail(error, trouble);
    // GCOVR_EXCL_START not reached: a close that fails (a network disk's late error)
    if (output.is_standard_output() && ::close(STDOUT_FILENO) != 0)
        return errno == EPIPE ? exit_closed_pipe : fail(output.write_error(errno), trouble);
    // GCOVR_EXCL_STOP
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    front::set_program_name(argc > 0 ? argv[0] : nullptr);
    // A closed standard stream keeps its number taken, so that no pipe of ours lands there; used,
    // it fails (opened the wrong way round) as the closed one would.
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        if (::fcntl(fd, F_GETFD) < 0)
            ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    return run(front::split_command_line(std::vector<std::string>(argv + 1, argv + argc)));
}
