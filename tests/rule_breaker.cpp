// The module with its sort command replaced by one that breaks a single rule of the host's for a
// menu choice and does nothing else, so that the tests see the simulator report each breach in
// every way it runs. Which rule, the build variant's BROKEN_RULE says.
#include "host/host_services.h"
#include "sort/sort_command.h"
#include "sort/view_freeze.h"

namespace ordalis {

namespace {

enum class rule {
    edit_bracket = 1,
    view,
    view_clipping,
    view_not_taken_up,
    number_format,
    host_block
};

constexpr rule broken = static_cast<rule>(BROKEN_RULE);

} // namespace

void sort_paragraphs(box_handle) {
    switch (broken) {
    case rule::edit_bracket: // opened, never closed
        host::xcr_op1(-1);
        break;
    case rule::view: // frozen, never thawed
        freeze_view(freeze_mode);
        break;
    case rule::view_clipping: { // its size given back, its clipping not
        view_record* view = nullptr;
        host::get_document_view(&view);
        const std::int16_t bottom = view->bottom;
        freeze_view(freeze_mode);
        view->bottom = bottom;
        host::update_view(view);
        break;
    }
    case rule::view_not_taken_up: { // its size given back in the record, the host not told
        view_record* view = nullptr;
        host::get_document_view(&view);
        const std::int16_t bottom = view->bottom;
        freeze_view(freeze_mode);
        view->bottom = bottom;
        break;
    }
    case rule::number_format: // handed out, never released
        host::get_number_format(0);
        break;
    case rule::host_block: // asked for, never freed
        host::allocate_block(16);
        break;
    }
}

} // namespace ordalis
