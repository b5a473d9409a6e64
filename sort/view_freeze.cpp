#include "sort/view_freeze.h"

#include <windows.h>

#include "host/host_services.h"
#include "host/wrapping.h"

namespace ordalis {

namespace {

// What mode 1 saved for mode 2.
std::int16_t saved_view_bottom;
std::int16_t saved_scroll_h;
std::int32_t saved_scroll_v;

} // namespace

void reset_view_freeze() {
    saved_view_bottom = 0;
    saved_scroll_h = 0;
    saved_scroll_v = 0;
}

namespace {

// While frozen the host works with a strip of the view this high, in the rectangle's own units.
constexpr std::int16_t frozen_strip_height = 35;

HDC device_context_of(const view_record* view) {
    return static_cast<HDC>(view->device_context);
}

void freeze(view_record* view) {
    host::set_current_view(view);
    host::xgc_op1();
    host::get_scroll_position(&saved_scroll_h, &saved_scroll_v);
    saved_view_bottom = view->bottom;
    ExcludeClipRect(device_context_of(view), view->left, view->top, view->right, view->bottom);
    // A top within 35 of the 16-bit limit wraps, as the host's own 16-bit field would.
    view->bottom = wrapping_add16(view->top, frozen_strip_height);
    host::update_view(view);
}

void unfreeze(view_record* view) {
    host::xgc_op1();
    std::int16_t scroll_h = 0;
    std::int32_t scroll_v = 0;
    host::get_scroll_position(&scroll_h, &scroll_v);
    // The horizontal difference of two 16-bit positions always fits in 32 bits; the vertical one
    // wraps when the host's positions lie further apart than 2^31.
    if (scroll_h != saved_scroll_h || scroll_v != saved_scroll_v)
        host::scroll_by(std::int32_t{scroll_h} - saved_scroll_h,
                        wrapping_sub(scroll_v, saved_scroll_v));
    view->bottom = saved_view_bottom;
    host::update_view(view);
    host::xgc_op1();
    const HDC dc = device_context_of(view);
    if (const HRGN region = CreateRectRgn(view->left, view->top, view->right, view->bottom)) {
        SelectObject(dc, region);
        host::invalidate_region(region);
        DeleteObject(region);
    } else {
        // Without a region the host cannot be asked to redraw (it has taken up the restored
        // rectangle already); the view must at least be drawable again, so drop the clipping.
        SelectClipRgn(dc, nullptr);
    }
}

} // namespace

void freeze_view(std::int16_t mode) {
    view_record* view = nullptr;
    host::get_document_view(&view);
    if (mode == freeze_mode)
        freeze(view);
    else if (mode == unfreeze_mode)
        unfreeze(view);
}

} // namespace ordalis
