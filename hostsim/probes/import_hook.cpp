/*
 * Walks the import table of a loaded 32-bit module to find, rewrite or list its entries. Lookup
 * and listing share one walk and differ in what their visitor answers: true ends it, false goes
 * on. Rewriting takes a slot that the lookup returned.
 */
#include "import_hook.h"

#include <cstring>

namespace {

// Calls visit(name, slot) for every function that the module imports by name from `dll`, until
// visit answers true.
template <typename Visit>
void for_each_import(HMODULE module, const char* dll, Visit visit) {
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
         d->Name; ++d) {
        if (_stricmp(reinterpret_cast<const char*>(base + d->Name), dll) != 0)
            continue;
        // Two parallel arrays: the first still holds the names, while the loader has overwritten
        // the second with function addresses. They must advance together for a name to match its
        // slot.
        auto* names = reinterpret_cast<const IMAGE_THUNK_DATA32*>(base + d->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            // An import by ordinal carries no name to compare, so it is passed over.
            if (IMAGE_SNAP_BY_ORDINAL32(names->u1.Ordinal))
                continue;
            const auto* by_name =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (visit(reinterpret_cast<const char*>(by_name->Name), slots))
                return;
        }
    }
}

} // namespace

void** import_table::slot_of(HMODULE module, const char* dll, const char* function) {
    IMAGE_THUNK_DATA32* found = nullptr;
    for_each_import(module, dll, [&](const char* name, IMAGE_THUNK_DATA32* slot) {
        // Function names match by exact case, unlike the DLL name.
        if (std::strcmp(name, function) != 0)
            return false;
        found = slot;
        return true;
    });
    return found ? reinterpret_cast<void**>(&found->u1.Function) : nullptr;
}

void import_table::write(void** slot, void* function) {
    DWORD old = 0;
    // `old` receives the page's protection so that it can be put back after the write;
    // VirtualProtect fails without a place for the old value, hence &old again below.
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old);
    *slot = function;
    VirtualProtect(slot, sizeof *slot, old, &old);
}

std::vector<std::string> imported_functions(HMODULE module, const char* dll) {
    std::vector<std::string> names;
    for_each_import(module, dll, [&](const char* name, IMAGE_THUNK_DATA32*) {
        names.emplace_back(name);
        return false;
    });
    return names;
}
