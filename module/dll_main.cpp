// The DLL entry. Process attach keeps the instance handle for string loads; nothing else is done
// for any notification, and nothing is released at detach.
#include <windows.h>

#include "host/string_resources.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH)
        ordalis::set_module_instance(instance);
    return TRUE;
}
