// Replaces a function that a loaded module imports by name, in that module's import table only:
// the benchmark counts the module's own CompareStringA calls this way.
#pragma once

#include <windows.h>

// Returns the function that was there, or nullptr when the module does not import it.
void* hook_import(HMODULE module, const char* dll, const char* function, void* replacement);
