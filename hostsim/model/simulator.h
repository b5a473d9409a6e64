// The host simulator's core: it loads or links an extension, plays the host's side of the
// two-stage activation, serves callback tables, raises events and records every call.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "call_log.h"
#include "host_abi.h"
#include "operations.h"
#include "request_list.h"
#include "world.h"

namespace sim {

struct served_table {
    table_request request;
    word* handle_variable = nullptr; // the module's variable the handle was written into
    std::unique_ptr<word[]> entries;
    std::unique_ptr<word> handle_word; // holds the address of `entries`
};

struct handler_registration {
    std::int32_t event;
    module_entry handler;
    std::int32_t a, b, c; // the host expects 5, 200, 0
};

struct faults {
    word interface_answer = 1;       // what check_host_interface answers
    std::optional<int> fail_request; // 0-based over all requests: 0 is XWD•, 1 the next...
    word failed_request_result = 1;  // the non-zero answer of the failing request
};

// The host as the module meets it: one a process at a time (simulated_host::current()).
class simulated_host {
public:
    simulated_host();
    ~simulated_host();
    simulated_host(const simulated_host&) = delete;
    simulated_host& operator=(const simulated_host&) = delete;

    // The one host of this process; host operations act on it.
    static simulated_host& current();

    // Loads an extension file (a UTF-8 path) and finds its export. Returns an error message, empty
    // on success.
    std::string load(const std::string& path);
    // Uses an activation entry point of this process instead (a module linked into a test).
    void use_entry(module_entry activation_entry) { entry_ = activation_entry; }

    // Stage one, then stage two if the module registered it. Returns the last stage's status.
    word activate();
    std::optional<word> stage_one_result, stage_two_result;

    // Raises `event` with `value` at byte 8 of the event record; nullopt when nothing is
    // registered.
    std::optional<word> raise(std::int32_t event, word value = 0);
    // For the events whose value is 16 bits wide (6, 9): the upper half of the word is noise.
    std::optional<word> raise16(std::int32_t event, std::int16_t value) {
        return raise(event, 0x5A5A0000u | static_cast<std::uint16_t>(value));
    }

    // Serves `address` for callback `id` in tables built from now on, in place of the simulator's
    // own operation or trap: lets a test put a probe behind a slot. A probe is never timed.
    void implement(std::int32_t id, word address) {
        operations_[id] = {id, "?", address, address, nullptr};
    }

    // The blocks as the host hands them to the module.
    word* activation_block() { return activation_block_.data(); }
    word* stage_two_block() { return stage_two_block_.data(); }

    // Moves a module's table: a new table with the same entries, the old entries turned into
    // traps, and the word the handle points to updated.
    void move_table(std::uint32_t code);

    faults fault;
    call_log log;
    // Tables built from now on time every operation they serve (op_timing.h).
    bool time_operations = false;
    sim::world world;

    const std::vector<served_table>& tables() const { return tables_; }
    const served_table* table(std::uint32_t code) const;
    std::vector<table_request> received_requests() const;
    std::vector<std::string> request_differences() const;
    const std::vector<handler_registration>& handlers() const { return handlers_; }
    void* module_handle() const { return module_; }

    // The host's side of the blocks' operations (called from the module).
    word check_host_interface(word, word, word, word, word);
    word set_activation_value(word);
    word register_activation_callback(module_entry, word, word, word);
    word register_event_handler(word, module_entry, word, word, word);
    word request_callbacks(word code, word* handle, const std::int32_t* array, std::int32_t count);

private:
    word lookup_entry(std::int32_t id, const std::string& module, int slot);

    void* module_ = nullptr; // HMODULE of a loaded extension
    module_entry entry_ = nullptr;
    module_entry stage_two_ = nullptr;
    int requests_seen_ = 0;
    bool stopped_on_purpose_ = false;
    std::vector<word> activation_block_, stage_two_block_;
    std::vector<served_table> tables_;
    std::vector<handler_registration> handlers_;
    std::map<std::int32_t, operation> operations_;
};

} // namespace sim
