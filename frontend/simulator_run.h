// One run of the Windows host simulator under Wine (simulator_process.h), fed the input on its
// standard input, its standard output going to the output and its standard error, the progress
// line included, relayed byte for byte to ours, until it ends or a stop signal comes.
#pragma once

#include <string>
#include <vector>

#include "output_file.h"

namespace front {

struct run_outcome {
    enum kind {
        finished,
        stopped,
        input_failed,
        input_too_large, // past the host's largest story
        output_failed,
        output_closed,
        not_started,
        wait_failed, // the wait for the simulator's next event failed
    };
    kind what = not_started;
    int status = 0; // finished: the simulator's exit status
    int code = 0;   // input_failed, output_failed, not_started, wait_failed: errno
};

// input: the descriptor to read the text from, or -1 for none; environment: the simulator's,
// "NAME=value" words.
run_outcome run_simulator(const std::vector<std::string>& args,
                          std::vector<std::string> environment, int input, output_file& output);

} // namespace front
