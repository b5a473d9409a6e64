// The record of every call between host and module: operation, arguments, result.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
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

// One argument or result as a call is recorded. The operation that records the call says which
// are addresses (a host record, a block, a handle): where things lie changes from run to run and
// build to build, so the record's text shows each address as a label, @1, @2, ... in the order the
// record first shows it, and a test can follow a block from its allocation to its release.
struct call_value {
    std::int64_t value = 0;
    bool is_address = false;

    call_value() = default;
    // Implicit: a call's numbers are written plain in its braces.
    template <std::integral T>
    call_value(T v) : value(static_cast<std::int64_t>(v)) {}
};

// A pointer or handle as the record keeps it: an address.
inline call_value address_value(const void* p) {
    call_value v;
    v.value = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(p));
    v.is_address = true;
    return v;
}

// A call's arguments, held in the record itself: no operation takes more than `capacity`.
class call_args {
public:
    static constexpr std::size_t capacity = 6;
    using value_type = std::int64_t;
    using iterator = const std::int64_t*;
    using const_iterator = const std::int64_t*;

    call_args() = default;
    call_args(std::initializer_list<call_value> values)
        : size_(static_cast<std::uint8_t>(values.size())) {
        if (values.size() > capacity)
            std::abort(); // a new operation with more arguments: raise the capacity
        std::uint8_t i = 0;
        for (const call_value& v : values) {
            values_[i] = v.value;
            if (v.is_address)
                addresses_ |= static_cast<std::uint8_t>(1u << i);
            ++i;
        }
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::int64_t operator[](std::size_t i) const { return values_[i]; }
    bool is_address(std::size_t i) const { return (addresses_ >> i) & 1u; }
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
    std::uint8_t addresses_ = 0; // bit i: argument i is an address
};

// Who made a call the record holds: the module, through a host operation; the simulator itself,
// as a mark of what it did (events raised, entry points called, tables moved); or the module,
// through a Windows function that a platform_recorder watches.
enum class call_kind : std::uint8_t { host_operation, simulator_mark, platform };

struct host_call {
    op_name operation;
    call_args args;
    std::int64_t result = 0;
    std::string text;                             // a string argument, when the operation takes one
    std::uint64_t enter_tick = 0, leave_tick = 0; // when the host timed the operation
    call_kind kind = call_kind::host_operation;
    bool result_is_address = false;

    bool is_host_operation() const { return kind == call_kind::host_operation; }
};

// Gives the addresses of a run of calls their labels, in the order of first sight; null stays 0.
class address_labels {
public:
    // "operation(arguments) -> result", string argument last and quoted, addresses labelled.
    std::string text(const host_call& c);

private:
    std::string label(std::int64_t address);
    std::vector<std::int64_t> seen_;
};

class call_log {
public:
    // A host operation the module called.
    void add(op_name operation, call_args args, call_value result = 0, std::string text = {}) {
        add_of(call_kind::host_operation, operation, args, result, std::move(text));
    }
    // A mark of the simulator's own.
    void add_mark(op_name mark, call_args args, call_value result = 0, std::string text = {}) {
        add_of(call_kind::simulator_mark, mark, args, result, std::move(text));
    }
    void add_platform(op_name function, call_args args, call_value result, std::string text = {}) {
        add_of(call_kind::platform, function, args, result, std::move(text));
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
    // Every call, one a line, addresses labelled (address_labels).
    std::string to_string() const;

private:
    void add_of(call_kind kind, op_name name, call_args args, call_value result, std::string text) {
        if (keeping_)
            calls_.push_back(
                {name, args, result.value, std::move(text), 0, 0, kind, result.is_address});
    }

    std::vector<host_call> calls_;
    bool keeping_ = true;
};

} // namespace sim
