#include "progress.h"

#include <chrono>
#include <string>

namespace sim {

progress_line::progress_line(writer write, std::chrono::milliseconds every,
                             const std::atomic<std::int32_t>& last_paste, std::int32_t start,
                             std::int32_t end, std::int64_t paragraphs)
    : write_(std::move(write)), every_(every), last_paste_(last_paste), start_(start), end_(end),
      paragraphs_(paragraphs), thread_([this] { run(); }) {}

progress_line::~progress_line() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void progress_line::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    std::size_t shown = 0;
    const auto started = std::chrono::steady_clock::now();
    for (;;) {
        if (wake_.wait_for(lock, every_, [this] { return done_; }))
            break;
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::steady_clock::now() - started)
                                 .count();
        std::string line = "hostsim: sorting " + std::to_string(paragraphs_) +
                           " paragraphs: " + std::to_string(seconds) + " s, ";
        const std::int32_t paste = last_paste_.load();
        if (paste < start_ || end_ <= start_) {
            line += "ordering";
        } else {
            const auto placed = 100 * static_cast<std::int64_t>(paste - start_) / (end_ - start_);
            line += "placing, " + std::to_string(placed) + "% done";
        }
        const std::size_t width = line.size();
        line.resize(std::max(width, shown), ' ');
        write_("\r" + line);
        shown = width;
    }
    if (shown)
        write_("\r" + std::string(shown, ' ') + "\r");
}

} // namespace sim
