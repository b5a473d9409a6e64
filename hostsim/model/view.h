// The document view: a record whose word 0 is a real GDI device context and whose bytes 16 to 23
// are the view rectangle, plus the scroll position.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>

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

// What the view's device context draws on. A bitmap, which tests look at through the context's
// clipping, takes a memory device context, and Wine gives one only with its display: a desktop
// process of its own, about 0.09 s of a program's start. A recording (a metafile device context)
// takes the same clipping and region calls and needs no display: for runs that show no view.
enum class view_surface { bitmap, recording };

// The device context is made when it is first needed: when the record goes to the module, or the
// context is asked for.
class document_view {
public:
    explicit document_view(view_rectangle rectangle = {0, 0, 640, 480});
    ~document_view();
    document_view(const document_view&) = delete;
    document_view& operator=(const document_view&) = delete;

    view_record_bytes* record();
    // The record's address, for telling it apart from others: makes nothing.
    const void* address() const { return &record_; }
    HDC device_context() { return record()->device_context; }
    const view_rectangle& rectangle() const { return record_.rectangle; }

    // Whether a point of the bitmap can be drawn on through the device context's clipping.
    bool drawable(int x, int y);

    // Whether the whole view rectangle can be drawn on through the device context's clipping;
    // true for a recording, which keeps no clipping to look at.
    bool fully_drawable();

    // The rectangle that the host took up at the last update_view; none: it has taken up none.
    std::optional<view_rectangle> taken_up;
    // Read when the device context is made.
    view_surface surface = view_surface::bitmap;
    std::int16_t scroll_h = 0;
    std::int32_t scroll_v = 0;

private:
    view_record_bytes record_{};
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_bitmap_ = nullptr;
};

} // namespace sim
