// How a result reaches its target, chosen from what the kernel says of it, as careful editors
// choose how to save: by rename when a new file can carry everything the old one had, in place
// (as `sort -o` writes) when it cannot, as it is when it is no regular file. Plain data in and
// out, so that the rule is one table.
#pragma once

namespace front {

enum class output_way {
    standard_output, // the caller's standard output, borrowed
    as_it_is,        // a device or FIFO, written directly
    replace,         // a new file renamed over the target (or made, when none existed)
    in_place,        // the result kept apart, then written into the target (made then if missing)
    refused,         // not written at all; nothing changes
};

// What the kernel said of the target, opened through its links.
struct target_facts {
    enum class kind {
        standard_output, // "-"
        missing,         // no file by that name, nor a link
        dangling_link,   // a link that leads to no file: the kernel makes the file through it
        folder,
        other,   // a device, a FIFO, a socket
        regular, // an existing file
    };
    kind what = kind::missing;
    bool immutable = false;    // the target's flags (chattr +i, +a)
    bool append_only = false;  //
    bool folder_found = true;  // the folder whose entry is the target, made sure of
    bool folder_fixed = false; // that folder takes no rename (append-only or immutable)
    bool one_name = true;      // no other hard link
    bool mounted = false;      // a mount on the target itself
    bool own_owner = true;     // an owner and group the caller may give a new file
};

struct output_choice {
    output_way way = output_way::refused;
    const char* refusal = nullptr; // refused: why, for "cannot write NAME: WHY"
};

output_choice choose_output_way(const target_facts& facts);

} // namespace front
