// The record of every call between host and module: operation, arguments, result.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct host_call {
    std::string operation;
    std::vector<std::int64_t> args;
    std::int64_t result = 0;
    std::string text;                             // a string argument, when the operation takes one
    std::uint64_t enter_tick = 0, leave_tick = 0; // when the host timed the operation
    bool platform = false; // a Windows function the module called, seen by a platform_recorder

    std::string to_string() const;
    // False for the simulator's own marks in the record (events raised, entry points called,
    // tables moved) and for platform calls, true for the host operations the module called.
    bool is_host_operation() const;
};

class call_log {
public:
    void add(std::string operation, std::vector<std::int64_t> args, std::int64_t result = 0,
             std::string text = {}) {
        calls_.push_back({std::move(operation), std::move(args), result, std::move(text), 0, 0});
    }
    void add_platform(std::string function, std::vector<std::int64_t> args, std::int64_t result,
                      std::string text = {}) {
        calls_.push_back(
            {std::move(function), std::move(args), result, std::move(text), 0, 0, true});
    }
    void clear() { calls_.clear(); }
    // Gives the calls recorded from `first` on the times of the operation that recorded them.
    void stamp(std::size_t first, std::uint64_t enter, std::uint64_t leave) {
        for (std::size_t i = first; i < calls_.size(); ++i) {
            calls_[i].enter_tick = enter;
            calls_[i].leave_tick = leave;
        }
    }

    const std::vector<host_call>& calls() const { return calls_; }
    std::vector<host_call> of(std::string_view operation) const;
    std::vector<std::string> operations() const;
    // The operations the module called, in order, without the simulator's own marks.
    std::vector<std::string> host_operations() const;
    std::size_t count(std::string_view operation) const;
    std::string to_string() const;

private:
    std::vector<host_call> calls_;
};

} // namespace sim
