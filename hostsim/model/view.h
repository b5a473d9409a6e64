// The document view: a record whose word 0 is a real GDI memory device context with a bitmap
// selected into it and whose bytes 16 to 23 are the view rectangle, plus the scroll position.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace sim {

struct view_rectangle {
    std::int16_t left, top, right, bottom;
    bool operator==(const view_rectangle&) const = default;
};

// The record as the host lays it out; the words around the fields hold recognisable values.
struct view_record_bytes {
    HDC device_context;
    std::uint32_t filler[3];
    view_rectangle rectangle;
    std::uint32_t tail[4];
};
static_assert(offsetof(view_record_bytes, rectangle) == 16);

class document_view {
public:
    explicit document_view(view_rectangle rectangle = {0, 0, 640, 480});
    ~document_view();
    document_view(const document_view&) = delete;
    document_view& operator=(const document_view&) = delete;

    view_record_bytes* record() { return &record_; }
    HDC device_context() const { return record_.device_context; }
    const view_rectangle& rectangle() const { return record_.rectangle; }

    // Whether a point of the bitmap can be drawn on through the device context's clipping.
    bool drawable(int x, int y) const;

    std::int16_t scroll_h = 0;
    std::int32_t scroll_v = 0;

private:
    view_record_bytes record_{};
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_bitmap_ = nullptr;
};

} // namespace sim
