// The host's own list of the callback-table requests it expects, and the comparison of what a
// module actually requested with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct table_request {
    std::uint32_t code = 0;
    std::int32_t count = 0; // header included
    std::vector<std::int32_t> ids;
};

std::string code_name(std::uint32_t code); // 0x584758A5 -> "XGX•"

// Parses lines of the form "XGX• 25: 849-862, 865, ..." ("(none)" for an empty list).
std::vector<table_request> parse_request_list(std::string_view text);

// The list the simulator carries (hostsim/model/requests.txt).
const std::vector<table_request>& expected_requests();

// Every difference, in order, between the requests received and those expected. When `complete` is
// false the module was stopped early on purpose, so only the requests made are compared.
std::vector<std::string> compare_requests(const std::vector<table_request>& received,
                                          const std::vector<table_request>& expected,
                                          bool complete);

} // namespace sim
