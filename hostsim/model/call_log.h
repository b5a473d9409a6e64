// The record of every call between host and module: operation, arguments, result.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// An operation's name in the record: the name the host gave it, a literal or an operation table's
// name, kept by pointer so that a call recorded costs no copy of it (the host makes a call every
// few hundred nanoseconds of the module's time, and the program's heap under Wine is slow).
class op_name {
public:
    // Implicit both ways: names are written as literals, and read as text.
    op_name(const char* literal) : name_(literal) {}
    operator std::string_view() const { return name_; }
    operator std::string() const { return std::string(name_); }
    friend bool operator==(op_name a, std::string_view b) { return a.name_ == b; }
    friend std::string operator+(op_name a, std::string_view b) {
        return std::string(a.name_).append(b);
    }
    friend std::string operator+(std::string_view a, op_name b) {
        return std::string(a).append(b.name_);
    }
    friend std::ostream& operator<<(std::ostream& out, op_name n) { return out << n.name_; }

private:
    std::string_view name_;
};

// A call's arguments, held in the record itself: no operation takes more than `capacity`.
class call_args {
public:
    static constexpr std::size_t capacity = 6;
    using value_type = std::int64_t;
    using iterator = const std::int64_t*;
    using const_iterator = const std::int64_t*;

    call_args() = default;
    call_args(std::initializer_list<std::int64_t> values)
        : size_(static_cast<std::uint8_t>(values.size())) {
        if (values.size() > capacity)
            std::abort(); // a new operation with more arguments: raise the capacity
        std::copy_n(values.begin(), size_, values_.begin());
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::int64_t operator[](std::size_t i) const { return values_[i]; }
    const_iterator begin() const { return values_.data(); }
    const_iterator end() const { return values_.data() + size_; }

    friend bool operator==(const call_args& a, const call_args& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const call_args& a, const std::vector<std::int64_t>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    std::array<std::int64_t, capacity> values_{};
    std::uint8_t size_ = 0;
};

struct host_call {
    op_name operation;
    call_args args;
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
    void add(op_name operation, call_args args, std::int64_t result = 0, std::string text = {}) {
        if (keeping_)
            calls_.push_back({operation, args, result, std::move(text), 0, 0});
    }
    void add_platform(op_name function, call_args args, std::int64_t result,
                      std::string text = {}) {
        if (keeping_)
            calls_.push_back({function, args, result, std::move(text), 0, 0, true});
    }
    // Whether calls are recorded from now on. A run that never shows its record keeps none: a
    // sort of 30000 paragraphs makes some 150,000 calls, about 18 MB of record to write.
    void keep_calls(bool keep) { keeping_ = keep; }
    // Room for `calls` more calls, so that a long run does not move the record as it grows.
    void reserve(std::size_t calls) {
        if (keeping_)
            calls_.reserve(calls_.size() + calls);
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
    bool keeping_ = true;
};

} // namespace sim
