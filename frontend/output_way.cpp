#include "output_way.h"

namespace front {

output_choice choose_output_way(const target_facts& f) {
    using kind = target_facts::kind;
    switch (f.what) {
    case kind::standard_output:
        return {output_way::standard_output};
    case kind::folder:
        return {output_way::refused, "it is a folder"};
    case kind::other:
        return {output_way::as_it_is};
    case kind::dangling_link:
        return {output_way::in_place};
    case kind::missing:
        // A folder that takes no rename would keep the new file under its temporary name.
        return {f.folder_fixed ? output_way::in_place : output_way::replace};
    case kind::regular:
        break;
    }
    // Nobody, root included, may change such a file; an append-only one may only grow.
    if (f.immutable)
        return {output_way::refused, "it is immutable"};
    if (f.append_only)
        return {output_way::refused, "it is append-only"};
    const bool carried =
        f.folder_found && !f.folder_fixed && f.one_name && !f.mounted && f.own_owner;
    return {carried ? output_way::replace : output_way::in_place};
}

} // namespace front
