// Each kind of target, and each thing a new file could not carry, to the way it is written.
#include <gtest/gtest.h>

#include "output_way.h"

namespace {

using front::output_way;
using kind = front::target_facts::kind;

// The baseline of the regular-file rows: only the kind is set and every other fact keeps its
// default from target_facts. The row "a plain file" expects replace for it, so a default that
// changes there shows up here first.
front::target_facts regular() {
    front::target_facts f;
    f.what = kind::regular;
    return f;
}

// One row of the table. A null refusal means that the choice must come without a reason.
struct way_case {
    const char* what = nullptr;
    front::target_facts facts;
    output_way way = output_way::refused;
    const char* refusal = nullptr;
};

way_case with(const char* what, front::target_facts f, output_way way,
              const char* refusal = nullptr) {
    return {what, f, way, refusal};
}

// Takes the facts by value, so a change stays in the returned copy: the append-only folder row
// starts from missing and leaves missing itself as it was.
template <typename Change>
front::target_facts changed(front::target_facts f, const Change& change) {
    change(f);
    return f;
}

TEST(OutputWay, EachKindOfTarget) {
    // These differ from a default target_facts in their kind alone.
    front::target_facts standard, missing, dangling, folder, other;
    standard.what = kind::standard_output;
    missing.what = kind::missing;
    dangling.what = kind::dangling_link;
    folder.what = kind::folder;
    other.what = kind::other;
    const way_case cases[] = {
        with("-", standard, output_way::standard_output),
        with("a device or a FIFO", other, output_way::as_it_is),
        with("a folder", folder, output_way::refused, "it is a folder"),
        with("a new file", missing, output_way::replace),
        // Its temporary name could never be removed there.
        with("a new file in an append-only folder",
             changed(missing, [](auto& f) { f.folder_fixed = true; }), output_way::in_place),
        // The kernel makes the file that the link names, with its protections.
        with("a link that leads nowhere", dangling, output_way::in_place),
        with("a plain file", regular(), output_way::replace),
        with("other hard links", changed(regular(), [](auto& f) { f.one_name = false; }),
             output_way::in_place),
        with("a mount on it", changed(regular(), [](auto& f) { f.mounted = true; }),
             output_way::in_place),
        with("an owner the caller cannot give",
             changed(regular(), [](auto& f) { f.own_owner = false; }), output_way::in_place),
        with("no folder known to hold it",
             changed(regular(), [](auto& f) { f.folder_found = false; }), output_way::in_place),
        with("a folder that takes no rename",
             changed(regular(), [](auto& f) { f.folder_fixed = true; }), output_way::in_place),
        with("immutable", changed(regular(), [](auto& f) { f.immutable = true; }),
             output_way::refused, "it is immutable"),
        with("append-only", changed(regular(), [](auto& f) { f.append_only = true; }),
             output_way::refused, "it is append-only"),
        // Refused before anything else is looked at: nothing may change it.
        with("immutable with other links",
             changed(regular(),
                     [](auto& f) {
                         // Two facts at once, to pin their order: one_name = false alone gives
                         // in_place in the row on hard links, so refused here shows that immutable
                         // is decided first.
                         f.immutable = true;
                         f.one_name = false;
                     }),
             output_way::refused, "it is immutable"),
    };
    for (const way_case& c : cases) {
        // Names the row in a failure's message, as all rows share the same two checks.
        SCOPED_TRACE(c.what);
        const front::output_choice choice = front::choose_output_way(c.facts);
        EXPECT_EQ(choice.way, c.way);
        // Compares the text, not the pointers, and takes null as equal to null only: a row without
        // a refusal fails on an empty string too.
        EXPECT_STREQ(choice.refusal, c.refusal);
    }
}

} // namespace
