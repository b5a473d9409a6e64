// hostsim: the host simulator as a program. See run_program, or run hostsim --help.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "program.h"

int main(int argc, char** argv) {
    // The result is UTF-8 with the file's own line endings: no translation on the way out.
    _setmode(_fileno(stdout), _O_BINARY);
    const sim::program_result r = sim::run_program(std::vector<std::string>(argv + 1, argv + argc));
    std::fwrite(r.out.data(), 1, r.out.size(), stdout);
    std::fwrite(r.err.data(), 1, r.err.size(), stderr);
    return r.status;
}
