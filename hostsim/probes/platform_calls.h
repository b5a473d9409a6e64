// Recorders in front of the platform functions that a loaded module imports: its string loads and
// its GDI calls land in the host's record between the host operations, as "LoadStringA",
// "CreateRectRgn" and so on, and the GDI objects it creates are kept track of until it deletes
// them. Only that module's import table is changed; the simulator's own calls are not recorded.
#pragma once

#include <windows.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace sim {

class platform_recorder {
public:
    // Hooks the module's imports; one recorder at a time.
    explicit platform_recorder(HMODULE module);
    ~platform_recorder(); // puts the module's own imports back
    platform_recorder(const platform_recorder&) = delete;
    platform_recorder& operator=(const platform_recorder&) = delete;

    // GDI objects the module created and has not deleted, and all it ever created.
    const std::set<HGDIOBJ>& live_objects() const { return live_; }
    const std::vector<HGDIOBJ>& created_objects() const { return created_; }
    // GDI32 functions the module imports that the recorder does not stand in front of: through
    // them the module could make objects that nobody counts.
    std::vector<std::string> unrecorded_gdi_imports() const;

    // Called by the stand-ins.
    void created(HGDIOBJ object);
    void deleted(HGDIOBJ object);

private:
    struct hooks; // the stand-ins' places in the module's import table
    HMODULE module_;
    std::unique_ptr<hooks> hooks_;
    std::set<HGDIOBJ> live_;
    std::vector<HGDIOBJ> created_;
};

} // namespace sim
