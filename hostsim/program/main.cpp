// hostsim: the host simulator as a program. See run_program, or run hostsim --help.
#include <windows.h>

#include "file_io.h"
#include "model/unicode.h"
#include "program.h"
#include "program_name.h"

namespace {

bool is_terminal(DWORD which) {
    DWORD mode = 0;
    const HANDLE h = GetStdHandle(which);
    return GetConsoleMode(h, &mode) || GetFileType(h) == FILE_TYPE_CHAR;
}

} // namespace

// The command line comes as UTF-16, so that names outside the ANSI code page arrive whole.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(sim::to_utf8(argv[i]));
    sim::program_io io;
    io.read_input = [](std::string& bytes, std::string& error) {
        return sim::read_input("-", bytes, error);
    };
    io.write_output = [](std::string_view bytes, std::string& error) {
        return sim::write_standard(STD_OUTPUT_HANDLE, bytes, error);
    };
    io.progress = [](std::string_view line) {
        std::string ignored;
        sim::write_standard(STD_ERROR_HANDLE, line, ignored);
    };
    io.progress_only_when_asked = !is_terminal(STD_ERROR_HANDLE);
    sim::program_result r = sim::run_program(args, io);
    std::string error;
    if (!r.out.empty() && !sim::write_standard(STD_OUTPUT_HANDLE, r.out, error)) {
        r.err += sim::program_message(error);
        r.status = sim::exit_trouble;
    }
    // The last writes may fail only when the output is closed.
    if (r.status == 0 && !sim::close_standard_output(error)) {
        r.err += sim::program_message(error);
        r.status = sim::exit_trouble;
    }
    sim::write_standard(STD_ERROR_HANDLE, r.err, error);
    return r.status;
}
