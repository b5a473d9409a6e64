#include "view.h"

namespace sim {

document_view::document_view(view_rectangle rectangle) {
    for (auto& w : record_.filler)
        w = 0xD1D1D1D1;
    for (auto& w : record_.tail)
        w = 0xD2D2D2D2;
    record_.rectangle = rectangle;
}

document_view::~document_view() {
    if (!record_.device_context)
        return;
    if (surface == view_surface::recording) {
        DeleteMetaFile(CloseMetaFile(record_.device_context));
        return;
    }
    SelectObject(record_.device_context, old_bitmap_);
    DeleteObject(bitmap_);
    DeleteDC(record_.device_context);
}

view_record_bytes* document_view::record() {
    if (record_.device_context)
        return &record_;
    if (surface == view_surface::recording) {
        record_.device_context = CreateMetaFileW(nullptr);
        return &record_;
    }
    record_.device_context = CreateCompatibleDC(nullptr);
    // The bitmap is larger than the view, so that clipping at the view's edges can be seen.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = record_.rectangle.right + 64;
    info.bmiHeader.biHeight = record_.rectangle.bottom + 64;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(record_.device_context, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    old_bitmap_ = SelectObject(record_.device_context, bitmap_);
    return &record_;
}

bool document_view::drawable(int x, int y) {
    return PtVisible(device_context(), x, y) != FALSE;
}

bool document_view::fully_drawable() {
    if (!record_.device_context || surface == view_surface::recording)
        return true;
    const view_rectangle& v = record_.rectangle;
    const RECT area{v.left, v.top, v.right, v.bottom};
    return RectVisible(record_.device_context, &area) != FALSE;
}

} // namespace sim
