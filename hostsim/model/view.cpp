#include "view.h"

namespace sim {

document_view::document_view(view_rectangle rectangle) {
    record_.device_context = CreateCompatibleDC(nullptr);
    for (auto& w : record_.filler)
        w = 0xD1D1D1D1;
    for (auto& w : record_.tail)
        w = 0xD2D2D2D2;
    record_.rectangle = rectangle;
    // The bitmap is larger than the view, so that clipping at the view's edges can be seen.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = rectangle.right + 64;
    info.bmiHeader.biHeight = rectangle.bottom + 64;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(record_.device_context, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    old_bitmap_ = SelectObject(record_.device_context, bitmap_);
}

document_view::~document_view() {
    SelectObject(record_.device_context, old_bitmap_);
    DeleteObject(bitmap_);
    DeleteDC(record_.device_context);
}

bool document_view::drawable(int x, int y) const {
    return PtVisible(record_.device_context, x, y) != FALSE;
}

} // namespace sim
