// The Windows host simulator's process: started through scripts/wine-run with an environment
// made for it, in a process group of its own (a terminal's Ctrl-C reaches the front end alone),
// with pipes as its standard streams; it dies with the front end however the front end ends.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "file_descriptor.h"

namespace front {

// The size of a pipe's buffer and of a read: a megabyte per wake-up instead of 64 KB.
inline constexpr std::size_t pipe_piece = 1 << 20;

// This process's ends of the simulator's standard streams.
struct simulator_pipes {
    file_descriptor in, out, err;
};

// The command line and environment of the simulator, made before the fork: the child only calls
// what is safe between fork and exec.
class simulator_command {
public:
    // args: the simulator's own; environment: "NAME=value" words.
    simulator_command(const std::vector<std::string>& args, std::vector<std::string> environment);
    // argv and envp point into the words: a copy would point into the original's.
    simulator_command(const simulator_command&) = delete;
    simulator_command& operator=(const simulator_command&) = delete;
    ~simulator_command() = default;

    // GCOVR_EXCL_START not reached: only the child reads them, whose counts end with its exec
    char* const* argv() const { return argv_.data(); }
    char* const* envp() const { return envp_.data(); }
    // GCOVR_EXCL_STOP

private:
    std::vector<std::string> words_, environment_;
    std::vector<char*> argv_, envp_;
};

class simulator_process {
public:
    simulator_process() = default;
    simulator_process(const simulator_process&) = delete;
    simulator_process& operator=(const simulator_process&) = delete;
    ~simulator_process() { stop(); }

    // Starts it with new pipes, whose other ends go to `ours` (non-blocking); false with code
    // set (errno) when it could not be.
    bool start(const simulator_command& command, simulator_pipes& ours, int& code);
    // Kills the simulator (it writes nothing of the user's, so nothing is lost) and waits.
    void stop();
    // Waits for its end: the exit status, as a shell gives it.
    int wait();
    // Readable once it ended.
    int ended_fd() const { return pidfd_.get(); }

private:
    pid_t pid_ = -1;
    file_descriptor pidfd_;
};

} // namespace front
