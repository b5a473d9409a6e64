// Replaces a function that a module imports by name, in that module's import table only: the
// benchmark counts the module's CompareStringA calls this way, and a test can make the platform
// fail where it never fails on its own, or record what the module asks of it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Returns the function that was there, or nullptr when the module does not import it.
void* hook_import(HMODULE module, const char* dll, const char* function, void* replacement);

// The function that a module's import table holds now, or nullptr when it does not import it.
void* imported_function(HMODULE module, const char* dll, const char* function);

// The functions that the module imports by name from `dll`.
std::vector<std::string> imported_functions(HMODULE module, const char* dll);
