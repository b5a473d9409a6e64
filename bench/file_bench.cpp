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
#include "text_generator.h"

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

// Runs hostsim on `input` with --stats (and the module `module`, when one is named), standard
// output into `output` and standard error into `stats`.
bool run_hostsim(const std::string& input, const std::string& output, const std::string& stats,
                 double& whole_ms, const std::string& module = {}) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE err = CreateFileW(wide(stats).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                   CREATE_ALWAYS, 0, nullptr);
    const HANDLE out = CreateFileW(wide(output).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                   CREATE_ALWAYS, 0, nullptr);
    std::wstring command =
        L"\"" + wide(sim::beside_program("hostsim.exe")) + L"\" --stats \"" + wide(input) + L"\"";
    if (!module.empty())
        command += L" --module \"" + wide(sim::beside_program(module)) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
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
    CloseHandle(out);
    CloseHandle(err);
    whole_ms = 1000.0 * static_cast<double>(after.QuadPart - before.QuadPart) /
               static_cast<double>(frequency.QuadPart);
    return started && status == 0;
}

std::string contents_of(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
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
    const std::string stats = contents_of(name + ".stats.txt");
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

// The benchmark's texts, in code page 1252, as a UTF-8 file of paragraphs ending with LF.
void write_text(const std::string& name, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    std::wstring wide_text(text.size(), L'\0');
    wide_text.resize(static_cast<std::size_t>(
        MultiByteToWideChar(1252, 0, text.data(), static_cast<int>(text.size()), wide_text.data(),
                            static_cast<int>(wide_text.size()))));
    std::string utf8(4 * wide_text.size(), '\0');
    utf8.resize(static_cast<std::size_t>(
        WideCharToMultiByte(CP_UTF8, 0, wide_text.data(), static_cast<int>(wide_text.size()),
                            utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr)));
    std::ofstream(name, std::ios::binary) << utf8;
}

// A Wine process's peak working set varies by a few tenths of a megabyte between two runs of one
// program on one file.
constexpr double peak_noise_mb = 1.0;

// The whole process's peak memory with the module and with the sort's first method, on each of
// the texts named: the simulator program sorts the same file with each. Goal: the module's peak
// at most the first method's on every text, within the noise of one process's peak. Prints a
// Markdown table and writes it into the folder.
int compare_peak_memory(const std::string& folder, const std::vector<std::string>& texts) {
    std::string table = "| file | module: peak MB | first method: peak MB | module / first | "
                        "output |\n|---|---:|---:|---:|---|\n";
    std::string missed;
    bool ok = true;
    for (const std::string& name : texts) {
        const std::string input = folder + "\\" + name + ".txt";
        double peak[2] = {}, whole_ms = 0;
        std::string sorted[2];
        const char* const modules[] = {"Ordalis.xnt", "Ordalis_first.xnt"};
        for (int m = 0; m < 2; ++m) {
            const std::string output = folder + "\\peak_" + std::to_string(m) + ".txt";
            const std::string stats = folder + "\\peak_stats.txt";
            if (!run_hostsim(input, output, stats, whole_ms, modules[m])) {
                std::fprintf(stderr, "file_bench: hostsim with %s failed on %s:\n%s\n", modules[m],
                             name.c_str(), contents_of(stats).c_str());
                ok = false;
            }
            peak[m] = number_after(contents_of(stats), "peak memory: ");
            sorted[m] = contents_of(output);
            DeleteFileA(output.c_str());
            DeleteFileA(stats.c_str());
        }
        const bool same = sorted[0] == sorted[1];
        char line[512];
        std::snprintf(line, sizeof line, "| %s | %.1f | %.1f | %.3f | %s |\n", name.c_str(),
                      peak[0], peak[1], peak[1] > 0 ? peak[0] / peak[1] : 0,
                      same ? "same" : "DIFFERS");
        table += line;
        if (!same || peak[0] > peak[1] + peak_noise_mb || peak[0] <= 0)
            missed += "- " + name +
                      (same ? ": the module's peak above the first method's\n"
                            : ": the outputs differ\n");
    }
    table += missed.empty() ? "\nAll goals met.\n" : "\nGoals missed:\n" + missed;
    std::fputs(table.c_str(), stdout);
    std::ofstream(folder + "\\peak_memory_results.md", std::ios::binary) << table;
    return ok && missed.empty() ? 0 : 1;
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
    // The texts that scripts/bench.sh gives the main job and GNU sort -V, left in the folder.
    if (argc > 2 && std::string(argv[2]) == "--job-texts") {
        const std::string& texts = folder;
        write_text(texts + "\\random_300.txt", bench::paragraphs(300, 1300));
        write_text(texts + "\\random_30000.txt", bench::paragraphs(30000, 31000));
        write_text(texts + "\\identical_30000.txt",
                   std::vector<std::string>(30000, bench::paragraphs(1, 5)[0]));
        write_text(texts + "\\prefix500_30000.txt", bench::common_prefix_lines(30000, 500, 6));
        for (const int length : {100, 1000, 5000})
            write_text(texts + "\\paragraphs" + std::to_string(length) + "_30000.txt",
                       bench::long_paragraphs(30000, static_cast<std::size_t>(length),
                                              7 + static_cast<unsigned>(length)));
        write_text(texts + "\\paragraphs1000_100000.txt", bench::long_paragraphs(100000, 1000, 9));
        return 0;
    }
    // The whole process's peak memory beside the first method's, on the texts left by --job-texts.
    if (argc > 2 && std::string(argv[2]) == "--peak-memory")
        return compare_peak_memory(folder, {argv + 3, argv + argc});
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
