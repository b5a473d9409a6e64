// Replaces a function that a module imports by name, in that module's import table only: the
// benchmark counts the module's CompareStringA calls this way, and a test can make the platform
// fail where it never fails on its own, or record what the module asks of it.
#pragma once

#include <windows.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace import_table {

// The slot of `function` from `dll` in the module's import table, or nullptr when the module does
// not import it by name.
void** slot_of(HMODULE module, const char* dll, const char* function);

// Writes `function` into the slot, whose page is read-only while the module runs.
void write(void** slot, void* function);

} // namespace import_table

// One function of a module's import table replaced for the owner's life: the slot gets back what
// it held when the owner goes. `Function` is the imported function's own type, its calling
// convention included (decltype(CompareStringA)), so that a replacement of another type or
// convention does not build. Owners of one slot must go in the reverse order of their making.
template <typename Function>
class import_hook {
    static_assert(std::is_function_v<Function>, "import_hook<decltype(TheImportedFunction)>");

public:
    import_hook() = default;
    // Does nothing when the module does not import the function (hooked() is false then).
    import_hook(HMODULE module, const char* dll, const char* function, Function* replacement)
        : slot_(import_table::slot_of(module, dll, function)) {
        if (!slot_)
            return;
        original_ = reinterpret_cast<Function*>(*slot_);
        import_table::write(slot_, reinterpret_cast<void*>(replacement));
    }
    ~import_hook() { restore(); }
    import_hook(import_hook&& other) noexcept
        : slot_(std::exchange(other.slot_, nullptr)),
          original_(std::exchange(other.original_, nullptr)) {}
    import_hook& operator=(import_hook&& other) noexcept {
        if (this != &other) {
            restore();
            slot_ = std::exchange(other.slot_, nullptr);
            original_ = std::exchange(other.original_, nullptr);
        }
        return *this;
    }
    import_hook(const import_hook&) = delete;
    import_hook& operator=(const import_hook&) = delete;

    bool hooked() const { return slot_ != nullptr; }
    // What the slot held before: the function a replacement passes its calls on to.
    Function* original() const { return original_; }

    // Puts the original back now; the owner then holds nothing.
    void restore() {
        if (slot_)
            import_table::write(std::exchange(slot_, nullptr), reinterpret_cast<void*>(original_));
        original_ = nullptr;
    }

private:
    void** slot_ = nullptr;
    Function* original_ = nullptr;
};

// The function that a module's import table holds now, or nullptr when it does not import it.
template <typename Function>
Function* imported_function(HMODULE module, const char* dll, const char* function) {
    static_assert(std::is_function_v<Function>);
    void** slot = import_table::slot_of(module, dll, function);
    return slot ? reinterpret_cast<Function*>(*slot) : nullptr;
}

// The functions that the module imports by name from `dll`.
std::vector<std::string> imported_functions(HMODULE module, const char* dll);
