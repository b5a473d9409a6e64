// The native fuzzing build has no Windows: this stands in for the declarations the sort takes from
// <windows.h>. The stand-ins are in compare_string_standin.cpp and platform_standin.cpp.
#pragma once

#include <cstddef>

using LCID = unsigned long;
using DWORD = unsigned long;
using SIZE_T = std::size_t;
using HANDLE = void*;
using BOOL = int;

inline constexpr LCID LOCALE_USER_DEFAULT = 0x400;
inline constexpr DWORD SORT_STRINGSORT = 0x1000;
inline constexpr DWORD LCMAP_SORTKEY = 0x400;
inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr DWORD LOCALE_IDEFAULTANSICODEPAGE = 0x1004;
inline constexpr DWORD LOCALE_RETURN_NUMBER = 0x20000000;

int CompareStringA(LCID locale, DWORD flags, const char* a, int length_a, const char* b,
                   int length_b);
int LCMapStringA(LCID locale, DWORD flags, const char* source, int length, char* key, int room);
DWORD GetLastError();
int GetLocaleInfoA(LCID locale, DWORD type, char* data, int room);

HANDLE GetProcessHeap();
void* HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes);
void* HeapReAlloc(HANDLE heap, DWORD flags, void* block, SIZE_T bytes);
BOOL HeapFree(HANDLE heap, DWORD flags, void* block);

// For the fuzz targets: the heap refuses requests while this returns true.
extern bool (*refuse_heap_request)();
// For the fuzz targets: the user's ANSI code page that GetLocaleInfoA reports.
extern DWORD user_code_page;
