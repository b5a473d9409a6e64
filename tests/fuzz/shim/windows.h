// The native fuzzing build has no Windows: this stands in for the one declaration the line
// comparison takes from <windows.h>. compare_string_standin.cpp implements it.
#pragma once

using LCID = unsigned long;
using DWORD = unsigned long;

inline constexpr LCID LOCALE_USER_DEFAULT = 0x400;
inline constexpr DWORD SORT_STRINGSORT = 0x1000;

int CompareStringA(LCID locale, DWORD flags, const char* a, int length_a, const char* b,
                   int length_b);
