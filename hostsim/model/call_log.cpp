#include "call_log.h"

#include <algorithm>

namespace sim {

std::string address_labels::label(std::int64_t address) {
    if (address == 0)
        return "0";
    auto seen = std::find(seen_.begin(), seen_.end(), address);
    if (seen == seen_.end())
        seen = seen_.insert(seen_.end(), address);
    return "@" + std::to_string(seen - seen_.begin() + 1);
}

std::string address_labels::text(const host_call& c) {
    std::string out = c.operation + "(";
    for (std::size_t i = 0; i < c.args.size(); ++i)
        out +=
            (i ? ", " : "") + (c.args.is_address(i) ? label(c.args[i]) : std::to_string(c.args[i]));
    if (!c.text.empty())
        out += (c.args.empty() ? "\"" : ", \"") + c.text + "\"";
    return out + ") -> " + (c.result_is_address ? label(c.result) : std::to_string(c.result));
}

std::vector<host_call> call_log::of(std::string_view operation) const {
    std::vector<host_call> out;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(out),
                 [&](const host_call& c) { return c.operation == operation; });
    return out;
}

std::vector<std::string> call_log::operations() const {
    std::vector<std::string> out;
    out.reserve(calls_.size());
    for (const host_call& c : calls_)
        out.push_back(c.operation);
    return out;
}

std::vector<std::string> call_log::host_operations() const {
    std::vector<std::string> out;
    for (const host_call& c : calls_)
        if (c.is_host_operation())
            out.push_back(c.operation);
    return out;
}

std::size_t call_log::count(std::string_view operation) const {
    return static_cast<std::size_t>(
        std::count_if(calls_.begin(), calls_.end(),
                      [&](const host_call& c) { return c.operation == operation; }));
}

std::string call_log::to_string() const {
    std::string out;
    address_labels labels;
    for (const host_call& c : calls_)
        out += labels.text(c) + "\n";
    return out;
}

} // namespace sim
