// A small CompareStringA for the native fuzzing build: a consistent order (bytes compared without
// ASCII case, then the lengths, then case: at the first letter where case differs, the small one
// first), answering 1, 2 or 3, and 0, the platform's failure, whenever a run holds the byte 0xFF,
// so that the comparison's failure path is fuzzed too.
#include <windows.h>

#include <algorithm>
#include <cstdlib>

namespace {

unsigned char fold(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + 32) : u;
}

bool holds_failure_byte(const char* s, int n) {
    return std::find(s, s + n, '\xFF') != s + n;
}

} // namespace

int CompareStringA(LCID locale, DWORD flags, const char* a, int length_a, const char* b,
                   int length_b) {
    if (locale != LOCALE_USER_DEFAULT || flags != SORT_STRINGSORT || length_a < 0 || length_b < 0)
        std::abort(); // the module always passes these, with explicit lengths
    if (holds_failure_byte(a, length_a) || holds_failure_byte(b, length_b))
        return 0;
    for (int i = 0; i < length_a && i < length_b; ++i)
        if (fold(a[i]) != fold(b[i]))
            return fold(a[i]) < fold(b[i]) ? 1 : 3;
    if (length_a != length_b)
        return length_a < length_b ? 1 : 3;
    for (int i = 0; i < length_a; ++i)
        if (a[i] != b[i])
            return a[i] > b[i] ? 1 : 3; // the same letter: the capital is the smaller byte
    return 2;
}
