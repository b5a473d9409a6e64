#include "platform_calls.h"

#include <memory>
#include <tuple>

#include "import_hook.h"
#include "model/operations.h"
#include "model/simulator.h"

namespace sim {

namespace {

platform_recorder* active = nullptr;

// The module's own imports, kept while the stand-ins are in place.
decltype(&LoadStringA) real_load_string;
decltype(&CreateRectRgn) real_create_rect_rgn;
decltype(&SelectObject) real_select_object;
decltype(&DeleteObject) real_delete_object;
decltype(&ExcludeClipRect) real_exclude_clip_rect;
decltype(&SelectClipRgn) real_select_clip_rgn;

// A handle lies wherever the platform puts it, as an address does: the record labels it.
call_value handle_value(const void* h) {
    return address_value(h);
}

void record_platform(const char* function, std::initializer_list<call_value> args,
                     call_value result, std::string text = {}) {
    simulated_host::current().log.add_platform(function, args, result, std::move(text));
}

int WINAPI load_string(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    const int length = real_load_string(instance, id, buffer, size);
    // The buffer's address is left out and its text recorded instead, taken only for a positive
    // length since otherwise nothing was loaded.
    record_platform("LoadStringA", {id, size}, length,
                    length > 0 ? std::string(buffer, static_cast<std::size_t>(length))
                               : std::string());
    return length;
}

HRGN WINAPI create_rect_rgn(int left, int top, int right, int bottom) {
    const HRGN region = real_create_rect_rgn(left, top, right, bottom);
    // A failed creation is logged with its null result but never counted as an object.
    if (region && active)
        active->created(region);
    record_platform("CreateRectRgn", {left, top, right, bottom}, handle_value(region));
    return region;
}

HGDIOBJ WINAPI select_object(HDC dc, HGDIOBJ object) {
    const HGDIOBJ previous = real_select_object(dc, object);
    // Selecting a region answers its kind, not the object it replaces.
    const bool region = GetObjectType(object) == OBJ_REGION;
    record_platform("SelectObject", {handle_value(dc), handle_value(object)},
                    region ? call_value(reinterpret_cast<std::uintptr_t>(previous))
                           : handle_value(previous));
    return previous;
}

BOOL WINAPI delete_object(HGDIOBJ object) {
    const BOOL deleted = real_delete_object(object);
    // A refused deletion leaves the object in the live set, since it still exists.
    if (deleted && active)
        active->deleted(object);
    record_platform("DeleteObject", {handle_value(object)}, deleted);
    return deleted;
}

int WINAPI exclude_clip_rect(HDC dc, int left, int top, int right, int bottom) {
    const int kind = real_exclude_clip_rect(dc, left, top, right, bottom);
    record_platform("ExcludeClipRect", {handle_value(dc), left, top, right, bottom}, kind);
    return kind;
}

int WINAPI select_clip_rgn(HDC dc, HRGN region) {
    const int kind = real_select_clip_rgn(dc, region);
    record_platform("SelectClipRgn", {handle_value(dc), handle_value(region)}, kind);
    return kind;
}

// One platform function with its stand-in: the stand-in passes its calls on to *real.
template <typename Function>
struct stand_in {
    const char* dll;
    const char* function;
    Function* replacement;
    Function** real;
};

constexpr std::tuple stand_ins{
    stand_in<decltype(LoadStringA)>{"USER32.dll", "LoadStringA", &load_string, &real_load_string},
    stand_in<decltype(CreateRectRgn)>{"GDI32.dll", "CreateRectRgn", &create_rect_rgn,
                                      &real_create_rect_rgn},
    stand_in<decltype(SelectObject)>{"GDI32.dll", "SelectObject", &select_object,
                                     &real_select_object},
    stand_in<decltype(DeleteObject)>{"GDI32.dll", "DeleteObject", &delete_object,
                                     &real_delete_object},
    stand_in<decltype(ExcludeClipRect)>{"GDI32.dll", "ExcludeClipRect", &exclude_clip_rect,
                                        &real_exclude_clip_rect},
    stand_in<decltype(SelectClipRgn)>{"GDI32.dll", "SelectClipRgn", &select_clip_rgn,
                                      &real_select_clip_rgn},
};

// An import hook for every stand-in.
template <typename Table>
struct hooks_of;
// The const is needed to match: stand_ins is constexpr, so its decltype is a const tuple.
template <typename... Function>
struct hooks_of<const std::tuple<stand_in<Function>...>> {
    using type = std::tuple<import_hook<Function>...>;
};

// The slot changes before *s.real is set, so the module must not call the function while its hook
// is being put in place.
template <typename Function>
import_hook<Function> put_in_place(HMODULE module, const stand_in<Function>& s) {
    import_hook<Function> hook(module, s.dll, s.function, s.replacement);
    // A function the module does not import keeps the platform's own, for the stand-in to call
    // should it be reached some other way.
    *s.real = hook.hooked() ? hook.original()
                            : reinterpret_cast<Function*>(reinterpret_cast<void*>(
                                  GetProcAddress(GetModuleHandleA(s.dll), s.function)));
    // The hook's destructor restores the slot, so ownership has to travel with the return value; a
    // moved-from hook holds no slot and restores nothing.
    return hook;
}

} // namespace

// A named type derived from the tuple, so that the header can declare it without knowing the
// hooks.
struct platform_recorder::hooks : hooks_of<decltype(stand_ins)>::type {};

platform_recorder::platform_recorder(HMODULE module) : module_(module) {
    active = this;
    hooks_ = std::apply(
        [&](const auto&... s) {
            // The outer braces fill the aggregate, the inner ones its tuple base; the pack expands
            // to one hook per table entry, in table order.
            return std::make_unique<hooks>(hooks{{put_in_place(module, s)...}});
        },
        stand_ins);
}

platform_recorder::~platform_recorder() {
    hooks_.reset(); // the module's own imports back
    active = nullptr;
}

std::vector<std::string> platform_recorder::unrecorded_gdi_imports() const {
    std::vector<std::string> out;
    // The fold compares the name with every table entry. The LoadStringA entry does no harm here,
    // as only names imported from GDI32.dll are tested.
    for (const std::string& name : imported_functions(module_, "GDI32.dll"))
        if (!std::apply([&](const auto&... s) { return ((name == s.function) || ...); }, stand_ins))
            out.push_back(name);
    return out;
}

// GDI may reuse a handle value after deletion, so created_ can list the same value twice while
// live_ holds it once.
void platform_recorder::created(HGDIOBJ object) {
    live_.insert(object);
    created_.push_back(object);
}

void platform_recorder::deleted(HGDIOBJ object) {
    // Erasing a handle that isn't in the set does nothing, so deleting an object made through
    // another function is harmless to the count.
    live_.erase(object);
}

} // namespace sim
