/*
 * Plays the host inside the process: it hands a module blocks of function addresses and logs the
 * calls that come back. activate() runs first, and in stage one the module may register a second
 * stage. Its later calls fill the handler list that raise() searches and the tables that
 * move_table() relocates. The blocks' functions take no object argument, so they reach the
 * simulator through one process-wide pointer, set for the life of a simulated_host. Arguments that
 * fail a check end the process instead of returning an error.
 */
#include "simulator.h"

#include <windows.h>

#include <cstdio>

#include "checked_call.h"
#include "operations.h"
#include "traps.h"
#include "unicode.h"

namespace sim {

namespace {

simulated_host* the_host = nullptr;

constexpr std::int32_t expected_kind = 5, expected_value = 200, expected_flags = 0;

// The blocks carry bare code addresses, so each operation needs a free function declared HOST_API
// that finds the current host and forwards to it.
word HOST_API op_check_host_interface(word a, word b, word c, word d, word e) {
    return simulated_host::current().check_host_interface(a, b, c, d, e);
}
word HOST_API op_set_activation_value(word v) {
    return simulated_host::current().set_activation_value(v);
}
word HOST_API op_register_activation_callback(module_entry f, word a, word b, word c) {
    return simulated_host::current().register_activation_callback(f, a, b, c);
}
word HOST_API op_register_event_handler(word event, module_entry f, word a, word b, word c) {
    return simulated_host::current().register_event_handler(event, f, a, b, c);
}
word HOST_API op_request_callbacks(word code, word* handle, const std::int32_t* array,
                                   std::int32_t count) {
    return simulated_host::current().request_callbacks(code, handle, array, count);
}

// Words the module must not call are traps; words it must not read hold values that no pointer
// or number in the protocol has.
std::vector<word> make_block(const char* name, int words) {
    std::vector<word> block(static_cast<std::size_t>(words));
    // The text names the word, for example "word 3 of the activation block", so that traps can be
    // told apart.
    for (int i = 0; i < words; ++i)
        block[static_cast<std::size_t>(i)] =
            make_trap(std::string("word ") + std::to_string(i) + " of the " + name);
    return block;
}

// ExitProcess does not return, and callers count on that: current() dereferences its pointer right
// after the check, and request_callbacks reads array[0] right after checking the count.
void complain(const std::string& message) {
    std::fprintf(stderr, "host simulator: %s\n", message.c_str());
    std::fflush(stderr);
    ExitProcess(73);
}

} // namespace

simulated_host::simulated_host() {
    if (the_host)
        complain("only one host may exist at a time");
    the_host = this;
    // Copied into this host's own map, where implement() can replace an entry; if an id came
    // twice, the later operation would stand.
    for (const operation& op : all_operations())
        operations_[op.id] = op;
    // The whole block is filled with traps first and the served words are written over them, so
    // this order matters.
    activation_block_ = make_block("activation block", activation_word::count);
    activation_block_[activation_word::check_host_interface] = address_of(op_check_host_interface);
    activation_block_[activation_word::register_activation_callback] =
        address_of(op_register_activation_callback);
    activation_block_[activation_word::set_activation_value] = address_of(op_set_activation_value);
    stage_two_block_ = make_block("second-stage block", stage_two_word::count);
    stage_two_block_[stage_two_word::register_event_handler] =
        address_of(op_register_event_handler);
    stage_two_block_[stage_two_word::request_callbacks] = address_of(op_request_callbacks);
}

simulated_host::~simulated_host() {
    // The module is unloaded while the host is still current, so code it runs on unload can still
    // call host operations. The blocks and tables are members and outlive this body.
    if (module_)
        FreeLibrary(static_cast<HMODULE>(module_));
    the_host = nullptr;
}

simulated_host& simulated_host::current() {
    if (!the_host)
        complain("a host operation was called with no host");
    return *the_host;
}

world& the_world() {
    return simulated_host::current().world;
}

// Returns the logged value, so an operation can record its call and answer it in one statement.
std::int64_t record(const char* name, std::initializer_list<call_value> args, call_value result,
                    std::string text) {
    simulated_host::current().log.add(name, args, result, std::move(text));
    return result.value;
}

std::string simulated_host::load(const std::string& path) {
    HMODULE m = LoadLibraryW(to_utf16(path).c_str());
    if (!m)
        return "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
    // GetProcAddress matches the exact name, here with the stdcall decoration: a leading
    // underscore, and @4 for four bytes of arguments.
    const FARPROC entry = GetProcAddress(m, "_xtactivate_cb@4");
    if (!entry) {
        FreeLibrary(m);
        return path + " has no export named _xtactivate_cb@4";
    }
    // Stored only when both steps have succeeded, so a failed load leaves the members as they
    // were.
    module_ = m;
    entry_ = reinterpret_cast<module_entry>(reinterpret_cast<void*>(entry));
    return {};
}

word simulated_host::activate() {
    if (!entry_)
        complain("activate() without a module");
    // During this call the module may call register_activation_callback, which sets stage_two_.
    // The mark is added afterwards, so it follows the stage's own calls in the log.
    const word one = call_module_entry_checked(entry_, activation_block_.data(), "xtactivate_cb");
    log.add_mark("xtactivate_cb", {}, static_cast<std::int64_t>(one));
    stage_one_result = one;
    if (!stage_two_)
        return one;
    // The module may keep the block's address until its handlers are registered, and copies
    // its first 44 bytes; the host keeps the block alive as long as the module is loaded.
    const word two = call_module_entry_checked(stage_two_, stage_two_block_.data(),
                                               "the second activation stage");
    log.add_mark("activate_stage_two", {}, static_cast<std::int64_t>(two));
    stage_two_result = two;
    return two;
}

std::optional<word> simulated_host::raise(std::int32_t event, word value) {
    const handler_registration* found = nullptr;
    for (const handler_registration& h : handlers_)
        if (h.event == event)
            found = &h; // the newest registration wins
    if (!found)
        return std::nullopt;
    // Every word but the one at byte 8 holds a value the module has no reason to read.
    word record[8] = {0xE7E7E7E7, 0xE7E7E7E7, value,      0xE7E7E7E7,
                      0xE7E7E7E7, 0xE7E7E7E7, 0xE7E7E7E7, 0xE7E7E7E7};
    // The two marks enclose the calls the handler makes. The handler may register another one and
    // make handlers_ reallocate, so `found` is not used once the call has begun.
    log.add_mark("event", {event, static_cast<std::int64_t>(value)}, 0);
    const word result = call_module_entry_checked(found->handler, record,
                                                  "the handler of event " + std::to_string(event));
    log.add_mark("event_result", {event}, static_cast<std::int64_t>(result));
    return result;
}

// The arguments are only logged; the answer is 1 unless a test changes fault.interface_answer.
word simulated_host::check_host_interface(word a, word b, word c, word d, word e) {
    log.add("check_host_interface",
            {static_cast<std::int64_t>(a), b, c, static_cast<std::int64_t>(d), e},
            static_cast<std::int64_t>(fault.interface_answer));
    return fault.interface_answer;
}

word simulated_host::set_activation_value(word v) {
    log.add("set_activation_value", {v}, 0);
    return 0;
}

// Only keeps the pointer: activate() calls it after stage one has returned, not from inside this
// call.
word simulated_host::register_activation_callback(module_entry f, word a, word b, word c) {
    log.add("register_activation_callback", {a, b, c}, 0);
    if (static_cast<std::int32_t>(a) != expected_kind ||
        static_cast<std::int32_t>(b) != expected_value ||
        static_cast<std::int32_t>(c) != expected_flags)
        complain("register_activation_callback expects the numbers 5, 200, 0");
    stage_two_ = f;
    return 0;
}

// Adds without replacing, so an earlier registration for the same event stays in the list. The
// three numbers are stored unchecked.
word simulated_host::register_event_handler(word event, module_entry f, word a, word b, word c) {
    log.add("register_event_handler", {event, a, b, c}, 0);
    handlers_.push_back({static_cast<std::int32_t>(event), f, static_cast<std::int32_t>(a),
                         static_cast<std::int32_t>(b), static_cast<std::int32_t>(c)});
    return 0;
}

word simulated_host::lookup_entry(std::int32_t id, const std::string& module, int slot) {
    const auto it = operations_.find(id);
    if (it != operations_.end()) {
        const operation& op = it->second;
        // implement() stores a null timing, so a probe is served by its plain address even when
        // timing is on.
        if (!time_operations || !op.timing)
            return op.address;
        *op.timing = {op.name, &log, &totals_of(op.name)};
        return op.timed_address;
    }
    // An unknown ID does not fail the request; its slot gets a trap that names the slot, table and
    // ID.
    return make_trap("slot " + std::to_string(slot) + " of " + module + " (callback ID " +
                     std::to_string(id) + "), which the simulator does not implement");
}

word simulated_host::request_callbacks(word code, word* handle, const std::int32_t* array,
                                       std::int32_t count) {
    // Counted before the checks, refused requests included, so fail_request follows the order of
    // the calls.
    const int ordinal = requests_seen_++;
    log.add("request_callbacks", {static_cast<std::int64_t>(code), count}, 0, code_name(code));
    // The count includes the header, so 1 means an empty table. This check has to precede the read
    // of array[0].
    if (count < 1 || count > 4096)
        complain("request_callbacks for " + code_name(code) + " with count " +
                 std::to_string(count));
    if (static_cast<word>(array[0]) != request_header)
        complain("request_callbacks for " + code_name(code) +
                 ": the array does not start with "
                 "the header 0x46470000");

    served_table t;
    t.request.code = code;
    t.request.count = count;
    // With a count of 25, this takes array[1] to array[24], which is 24 IDs.
    t.request.ids.assign(array + 1, array + count);
    t.handle_variable = handle;
    // A refused request is still recorded, but without entries, and *handle is not written.
    // Refusing request 0 leaves the comparison complete; refusing a later one limits it to the
    // requests made.
    if (fault.fail_request == ordinal) {
        if (ordinal != 0)
            stopped_on_purpose_ = true;
        tables_.push_back(std::move(t));
        return fault.failed_request_result;
    }
    const std::string name = code_name(code);
    t.entries = std::make_unique<word[]>(static_cast<std::size_t>(count));
    t.entries[0] = make_trap("slot 0 of " + name + ", which stands at the request header");
    for (int k = 1; k < count; ++k)
        t.entries[static_cast<std::size_t>(k)] = lookup_entry(array[k], name, k);
    // The handle is the address of a word that holds the address of the entries. Both are heap
    // allocations, so they stay put when t is moved into tables_ or that vector grows.
    t.handle_word = std::make_unique<word>(reinterpret_cast<word>(t.entries.get()));
    *handle = reinterpret_cast<word>(t.handle_word.get());
    tables_.push_back(std::move(t));
    return 0;
}

// Passes over refused requests, which have no entries. The pointer holds only until another
// request makes tables_ grow.
const served_table* simulated_host::table(std::uint32_t code) const {
    for (const served_table& t : tables_)
        if (t.request.code == code && t.entries)
            return &t;
    return nullptr;
}

void simulated_host::move_table(std::uint32_t code) {
    for (served_table& t : tables_) {
        if (t.request.code != code || !t.entries)
            continue;
        const auto count = static_cast<std::size_t>(t.request.count);
        auto moved = std::make_unique<word[]>(count);
        // Each entry is copied before it becomes a trap. A module that kept the old address then
        // meets traps, while one that goes through its handle finds the same operations.
        for (std::size_t k = 0; k < count; ++k) {
            moved[k] = t.entries[k];
            t.entries[k] = make_trap("slot " + std::to_string(k) + " of " + code_name(code) +
                                     " through a table the host has moved away");
        }
        // The old entries stay allocated (as traps) in case the module kept their address.
        t.entries.release();
        // The handle itself does not change, only the word it points to.
        t.entries = std::move(moved);
        *t.handle_word = reinterpret_cast<word>(t.entries.get());
        log.add_mark("move_table", {static_cast<std::int64_t>(code)}, 0, code_name(code));
        // Only the first served table with this code moves, the same one table() returns.
        return;
    }
    complain("move_table: no table served for " + code_name(code));
}

std::vector<table_request> simulated_host::received_requests() const {
    std::vector<table_request> out;
    out.reserve(tables_.size());
    for (const served_table& t : tables_)
        out.push_back(t.request);
    return out;
}

std::vector<std::string> simulated_host::request_differences() const {
    return compare_requests(received_requests(), expected_requests(), !stopped_on_purpose_);
}

} // namespace sim
