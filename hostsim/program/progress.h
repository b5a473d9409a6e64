// A line on standard error that tells how a long sort is going: shown at the first tick of its
// clock (a second into the sort, for the program), brought up to date at each tick after, and
// wiped when the sort ends. It reads nothing of the host but where the host put the last paste, so
// its clock may tick from a thread of its own while the module runs on the program's thread.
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
    progress_line(writer write, const std::atomic<std::int32_t>& last_paste, std::int32_t start,
                  std::int32_t end, std::int64_t paragraphs);

    // Writes the line as the sort stands `seconds` after it started.
    void show(std::int64_t seconds);
    // Wipes the line, when one was shown.
    void wipe();

private:
    writer write_;
    const std::atomic<std::int32_t>& last_paste_;
    std::int32_t start_, end_;
    std::int64_t paragraphs_;
    std::size_t shown_ = 0;
};

// What ticks a progress line. Between start and stop it calls `tick` with the whole seconds since
// the sort started, from any one thread; `pasted` comes on the module's thread after each paste,
// for a clock that follows the work instead of the time.
class progress_clock {
public:
    using tick_function = std::function<void(std::int64_t seconds)>;
    progress_clock() = default;
    progress_clock(const progress_clock&) = delete;
    progress_clock& operator=(const progress_clock&) = delete;
    virtual ~progress_clock() = default;
    virtual void start(tick_function tick) = 0;
    virtual void pasted() {}
    // No tick comes after stop returns.
    virtual void stop() = 0;
};

// The program's clock: a tick every `interval` of the wall clock, from a thread of its own.
class wall_clock final : public progress_clock {
public:
    explicit wall_clock(std::chrono::milliseconds interval) : interval_(interval) {}
    wall_clock(const wall_clock&) = delete;
    wall_clock& operator=(const wall_clock&) = delete;
    ~wall_clock() override { stop(); }

    void start(tick_function tick) override;
    void stop() override;

private:
    std::chrono::milliseconds interval_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

} // namespace sim
