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
    std::string text; // a string argument, when the operation takes one

    std::string to_string() const;
};

class call_log {
public:
    void add(std::string operation, std::vector<std::int64_t> args, std::int64_t result = 0,
             std::string text = {}) {
        calls_.push_back({std::move(operation), std::move(args), result, std::move(text)});
    }
    void clear() { calls_.clear(); }

    const std::vector<host_call>& calls() const { return calls_; }
    std::vector<host_call> of(std::string_view operation) const;
    std::vector<std::string> operations() const;
    std::size_t count(std::string_view operation) const;
    std::string to_string() const;

private:
    std::vector<host_call> calls_;
};

} // namespace sim
