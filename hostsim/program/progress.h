// A line on standard error that tells how a long sort is going: shown once the sort has run for
// an interval (a second), brought up to date at each interval after, and wiped when the sort
// ends. The module runs on the program's thread; the line is written from a thread of its own,
// which reads nothing but where the host put the last paste.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>

namespace sim {

class progress_line {
public:
    using writer = std::function<void(std::string_view)>;
    // The sort works on start..end of the story, `paragraphs` of them; `last_paste` is where the
    // host put the last line it pasted.
    progress_line(writer write, std::chrono::milliseconds every,
                  const std::atomic<std::int32_t>& last_paste, std::int32_t start, std::int32_t end,
                  std::int64_t paragraphs);
    progress_line(const progress_line&) = delete;
    progress_line& operator=(const progress_line&) = delete;
    ~progress_line();

private:
    void run();

    writer write_;
    std::chrono::milliseconds every_;
    const std::atomic<std::int32_t>& last_paste_;
    std::int32_t start_, end_;
    std::int64_t paragraphs_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

} // namespace sim
