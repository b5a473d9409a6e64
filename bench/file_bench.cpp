// The main job on large files: the hostsim program, started as its own process the way a person
// starts it, sorts seeded files of 1, 10 and 100 MB of long paragraphs (about 1000 characters
// each, so the largest holds 100000, of which the module sorts the first 30000). For each size it
// takes the whole process's time, the phases the program reports with --stats (reading, the
// module, the host, writing) and the process's peak memory, and shows per megabyte what reading
// and writing cost, which must stay flat as the files grow. Prints a Markdown table and writes it
// with a CSV into the folder given (default: the current one). With --front-end-inputs after the
// folder, it only writes the files that scripts/bench.sh runs through the front end.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "program/beside_program.h"

namespace {

// Seeded paragraphs of about 1000 characters: words, amounts, item numbers and accented words,
// in UTF-8 that the host's code page 1252 holds.
std::string paragraphs(std::size_t bytes, unsigned seed) {
    static const char* words[] = {"river",        "stone",         "lantern",
                                  "Harbour",      "copper",        "meadow",
                                  "signal",       "Orchid",        "quartz",
                                  "willow",       "ember",         "Falcon",
                                  "tide",         "caf\xc3\xa9",   "cr\xc3\xa8me",
                                  "na\xc3\xafve", "M\xc3\xbcller", "\xc3\x85ngstr\xc3\xb6m"};
    std::mt19937 random(seed);
    std::string text;
    text.reserve(bytes + 2000);
    while (text.size() < bytes) {
        const std::size_t length = 600 + random() % 800;
        const std::size_t start = text.size();
        text += words[random() % std::size(words)];
        text += ' ' + std::to_string(random() % 100000);
        while (text.size() - start < length) {
            text += ' ';
            if (random() % 7 == 0)
                text += std::to_string(random() % 1000) + "." + std::to_string(random() % 100);
            else
                text += words[random() % std::size(words)];
        }
        text += '\n';
    }
    return text;
}

// The figures of one run, as hostsim --stats reports them, and from outside.
struct run_result {
    double megabytes = 0;
    long long paragraphs = 0;
    double whole_ms = 0, read_ms = 0, sort_ms = 0, module_ms = 0, host_ms = 0, write_ms = 0;
    double peak_mb = 0;
    bool ok = false;
};

double number_after(const std::string& text, const std::string& label) {
    const std::size_t at = text.find(label);
    return at == std::string::npos ? -1 : std::atof(text.c_str() + at + label.size());
}

std::wstring wide(const std::string& s) {
    std::wstring w(s.size(), L'\0');
    w.resize(static_cast<std::size_t>(MultiByteToWideChar(
        CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), static_cast<int>(w.size()))));
    return w;
}

// Runs hostsim on `input` with --stats, standard error into `stats`.
bool run_hostsim(const std::string& input, const std::string& output, const std::string& stats,
                 double& whole_ms) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE err = CreateFileW(wide(stats).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                   CREATE_ALWAYS, 0, nullptr);
    std::wstring command = L"\"" + wide(sim::beside_program("hostsim.exe")) + L"\" --stats -o \"" +
                           wide(output) + L"\" \"" + wide(input) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    LARGE_INTEGER frequency, before, after;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&before);
    const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    DWORD status = 1;
    if (started) {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &status);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    QueryPerformanceCounter(&after);
    CloseHandle(err);
    whole_ms = 1000.0 * static_cast<double>(after.QuadPart - before.QuadPart) /
               static_cast<double>(frequency.QuadPart);
    return started && status == 0;
}

run_result measure(const std::string& folder, int megabytes) {
    run_result r;
    const std::string name = folder + "\\file_bench_" + std::to_string(megabytes) + "mb";
    {
        const std::string text = paragraphs(static_cast<std::size_t>(megabytes) << 20, 17);
        r.megabytes = static_cast<double>(text.size()) / (1 << 20);
        for (const char c : text)
            r.paragraphs += c == '\n';
        std::ofstream(name + ".txt", std::ios::binary) << text;
    }
    r.ok = run_hostsim(name + ".txt", name + ".sorted.txt", name + ".stats.txt", r.whole_ms);
    std::ifstream in(name + ".stats.txt");
    std::stringstream s;
    s << in.rdbuf();
    const std::string stats = s.str();
    if (!r.ok)
        std::fprintf(stderr, "file_bench: hostsim failed on %d MB:\n%s\n", megabytes,
                     stats.c_str());
    r.sort_ms = number_after(stats, "time: ");
    r.module_ms = number_after(stats, "ms in the sort: ");
    r.host_ms = number_after(stats, "ms in the module, ");
    r.read_ms = number_after(stats, "reading and converting the file: ");
    r.write_ms = number_after(stats, "converting and writing: ");
    r.peak_mb = number_after(stats, "peak memory: ");
    DeleteFileA((name + ".txt").c_str());
    DeleteFileA((name + ".sorted.txt").c_str());
    return r;
}

} // namespace

// The inputs of scripts/bench.sh's side-by-side runs of the main job, with and without the
// front end: the first 300 paragraphs of the seeded text, and 100 MB of it.
int write_front_end_inputs(const std::string& folder) {
    std::string text = paragraphs(1 << 20, 17);
    std::size_t end = 0;
    for (int n = 0; n < 300; ++n)
        end = text.find('\n', end) + 1;
    text.resize(end);
    std::ofstream(folder + "\\front_end_300.txt", std::ios::binary) << text;
    std::ofstream(folder + "\\front_end_100mb.txt", std::ios::binary) << paragraphs(100 << 20, 17);
    return 0;
}

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : ".";
    if (argc > 2 && std::string(argv[2]) == "--front-end-inputs")
        return write_front_end_inputs(folder);
    std::vector<run_result> results;
    for (const int megabytes : {1, 10, 100})
        results.push_back(measure(folder, megabytes));

    char line[512];
    std::string table =
        "| file | paragraphs | sorted | whole process | reading | module | host | writing "
        "| reading + writing per MB | peak memory | peak / file |\n"
        "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    std::string csv = "megabytes,paragraphs,whole_ms,read_ms,sort_ms,module_ms,host_ms,write_ms,"
                      "peak_mb\n";
    for (const run_result& r : results) {
        std::snprintf(line, sizeof line,
                      "| %.1f MB | %lld | %lld | %.2f s | %.0f ms | %.0f ms | %.0f ms | %.0f ms "
                      "| %.1f ms | %.0f MB | %.1f |\n",
                      r.megabytes, r.paragraphs, std::min(r.paragraphs, 30000LL), r.whole_ms / 1000,
                      r.read_ms, r.module_ms, r.host_ms, r.write_ms,
                      (r.read_ms + r.write_ms) / r.megabytes, r.peak_mb, r.peak_mb / r.megabytes);
        table += line;
        std::snprintf(line, sizeof line, "%.2f,%lld,%.1f,%.1f,%.1f,%.1f,%.1f,%.1f,%.1f\n",
                      r.megabytes, r.paragraphs, r.whole_ms, r.read_ms, r.sort_ms, r.module_ms,
                      r.host_ms, r.write_ms, r.peak_mb);
        csv += line;
    }
    std::fputs(table.c_str(), stdout);
    std::ofstream(folder + "\\file_results.md", std::ios::binary) << table;
    std::ofstream(folder + "\\file_results.csv", std::ios::binary) << csv;
    for (const run_result& r : results)
        if (!r.ok)
            return 1;
    return 0;
}
