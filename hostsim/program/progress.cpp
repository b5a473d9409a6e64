/*
 * Redraws one progress line in place with carriage returns, and ticks it from a thread that start
 * makes and stop joins. Of the sort's changing state, show reads only the atomic last paste. Since
 * shown_ has no lock, wipe must come after stop.
 */
#include "progress.h"

#include <algorithm>
#include <string>
#include <utility>

#include "program_name.h"

namespace sim {

progress_line::progress_line(writer write, const std::atomic<std::int32_t>& last_paste,
                             std::int32_t start, std::int32_t end, std::int64_t paragraphs)
    : write_(std::move(write)), last_paste_(last_paste), start_(start), end_(end),
      paragraphs_(paragraphs) {}

void progress_line::show(std::int64_t seconds) {
    std::string line = program_name() + ": sorting " + std::to_string(paragraphs_) +
                       " paragraphs: " + std::to_string(seconds) + " s, ";
    const std::int32_t paste = last_paste_.load();
    // Nothing is placed yet, or the range is empty and would divide by zero below.
    if (paste < start_ || end_ <= start_) {
        line += "ordering";
    } else {
        // In 64 bits, as 100 times an offset can pass 32: start 100, end 300, paste 150 gives 25.
        const auto placed = 100 * static_cast<std::int64_t>(paste - start_) / (end_ - start_);
        line += "placing, " + std::to_string(placed) + "% done";
    }
    // A shorter line covers what is left of the one before.
    const std::size_t width = line.size();
    line.resize(std::max(width, shown_), ' ');
    write_("\r" + line);
    shown_ = width;
}

void progress_line::wipe() {
    if (shown_)
        write_("\r" + std::string(shown_, ' ') + "\r");
    shown_ = 0;
}

void wall_clock::start(tick_function tick) {
    done_ = false;
    thread_ = std::thread([this, tick = std::move(tick)] {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto started = std::chrono::steady_clock::now();
        // A spurious wake-up causes no tick; tick runs with the mutex held, so stop waits for it.
        while (!wake_.wait_for(lock, interval_, [this] { return done_; }))
            tick(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                                  started)
                     .count());
    });
}

void wall_clock::stop() {
    // Never started or already stopped, as when the destructor calls again.
    if (!thread_.joinable())
        return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

} // namespace sim
