// One run of the Windows host simulator under Wine: started through scripts/wine-run in a process
// group of its own (a terminal's Ctrl-C reaches the front end alone), fed the input on its
// standard input, its standard output going to the output and its standard error, the progress
// line included, relayed byte for byte to ours.
#pragma once

#include <string>
#include <vector>

#include "output_file.h"

namespace front {

struct run_outcome {
    enum kind { finished, stopped, input_failed, output_failed, output_closed, not_started };
    kind what = not_started;
    int status = 0;         // finished: the simulator's exit status
    int code = 0;           // input_failed, output_failed, not_started: errno
    bool too_large = false; // input_failed: past the host's largest story
};

// input: the descriptor to read the text from, or -1 for none.
run_outcome run_simulator(const std::vector<std::string>& args, int input, output_file& output);

} // namespace front
