// The document view: asking for it, making it current, taking up its rectangle, scrolling and
// redrawing a region.
#include "operations.h"
#include "world.h"

namespace sim {

namespace {

document_view* view_of(const void* record, const char* operation) {
    document_view* v = the_world().current_view();
    if (!v || record != v->address()) {
        the_world().fault(std::string(operation) + ": not the record of the current view");
        return nullptr;
    }
    return v;
}

word HOST_API get_document_view(view_record_bytes** out) {
    document_view* v = the_world().current_view();
    *out = v ? v->record() : nullptr;
    return static_cast<word>(record("get_document_view", {address_value(*out)}));
}

word HOST_API set_current_view(view_record_bytes* record_address) {
    view_of(record_address, "set_current_view");
    return static_cast<word>(record("set_current_view", {address_value(record_address)}));
}

// The host takes up the view rectangle as the record holds it now.
word HOST_API update_view(view_record_bytes* record_address) {
    const view_rectangle r = record_address->rectangle;
    if (document_view* v = view_of(record_address, "update_view"))
        v->taken_up = r;
    return static_cast<word>(record("update_view", {r.left, r.top, r.right, r.bottom}));
}

word HOST_API get_scroll_position(std::int16_t* horizontal, std::int32_t* vertical) {
    document_view* v = the_world().current_view();
    *horizontal = v ? v->scroll_h : std::int16_t{0};
    *vertical = v ? v->scroll_v : 0;
    return static_cast<word>(record("get_scroll_position", {*horizontal, *vertical}));
}

// Moves the view back by the given amounts. The host's positions wrap at their widths.
word HOST_API scroll_by(std::int32_t horizontal, std::int32_t vertical) {
    if (document_view* v = the_world().current_view()) {
        v->scroll_h = static_cast<std::int16_t>(v->scroll_h - horizontal);
        v->scroll_v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v->scroll_v) -
                                                static_cast<std::uint32_t>(vertical));
    }
    return static_cast<word>(record("scroll_by", {horizontal, vertical}));
}

// The host redraws what lies in the region; the record keeps the region's bounding box.
word HOST_API invalidate_region(HRGN region) {
    RECT box{};
    const int kind = region ? GetRgnBox(region, &box) : ERROR;
    if (kind == ERROR)
        the_world().fault("invalidate_region: not a region");
    return static_cast<word>(
        record("invalidate_region", {box.left, box.top, box.right, box.bottom}));
}

const operation table[] = {
    SIM_OPERATION(509, get_document_view), SIM_OPERATION(2905, set_current_view),
    SIM_OPERATION(510, update_view),       SIM_OPERATION(3080, get_scroll_position),
    SIM_OPERATION(1541, scroll_by),        SIM_OPERATION(2770, invalidate_region),
};

} // namespace

template <>
std::span<const operation> group_operations<operation_group::view>() {
    return table;
}

} // namespace sim
