// Sort keys, the user's code page and a heap for the native fuzzing build. The keys order runs as
// the CompareStringA stand-in does (bytes without ASCII case, then the lengths, then case), in the
// platform's shape: a primary weight of two bytes a character (07 xx below 'M', 0E xx from it on,
// so that the last few bytes get weights that the packed prefixes have no code for), the byte 1,
// then the levels: 1 and 1 and 0 when no letter is a capital, else 1, a case weight a character
// (2 small, 0x12 capital), 1, 1 and 0. A run that CompareStringA refuses gets no key either. The
// heap is malloc's, refusing what the fuzz target says.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

bool (*refuse_heap_request)() = nullptr;
DWORD user_code_page = 1252;

namespace {

DWORD last_error = 0;

unsigned char fold(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + 32) : u;
}

bool refused() {
    return refuse_heap_request && refuse_heap_request();
}

} // namespace

int LCMapStringA(LCID locale, DWORD flags, const char* source, int length, char* key, int room) {
    if (locale != LOCALE_USER_DEFAULT || flags != (LCMAP_SORTKEY | SORT_STRINGSORT) ||
        length == 0 || length < -1 || room < 0)
        std::abort(); // the module passes these, and "" with -1 for an empty run
    if (length == -1)
        length = static_cast<int>(std::strlen(source));
    if (std::find(source, source + length, '\xFF') != source + length) {
        last_error = 87;
        return 0;
    }
    bool capitals = false;
    for (int i = 0; i < length; ++i)
        capitals = capitals || (source[i] >= 'A' && source[i] <= 'Z');
    const int size = 2 * length + (capitals ? length + 5 : 5);
    if (room == 0)
        return size;
    if (room < size) {
        last_error = ERROR_INSUFFICIENT_BUFFER;
        return 0;
    }
    int n = 0;
    for (int i = 0; i < length; ++i) {
        const unsigned char c = fold(source[i]);
        key[n++] = static_cast<char>(c < 'M' ? 0x07 : 0x0E);
        key[n++] = static_cast<char>(c < 'M' ? c + 2 : c - 'M' + 2);
    }
    key[n++] = 1;
    key[n++] = 1;
    for (int i = 0; capitals && i < length; ++i)
        key[n++] = static_cast<char>(source[i] >= 'A' && source[i] <= 'Z' ? 0x12 : 2);
    key[n++] = 1;
    key[n++] = 1;
    key[n++] = 0;
    return size;
}

int GetLocaleInfoA(LCID locale, DWORD type, char* data, int room) {
    if (locale != LOCALE_USER_DEFAULT ||
        type != (LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER) ||
        room != static_cast<int>(sizeof(DWORD)))
        std::abort(); // the module asks for nothing else
    std::memcpy(data, &user_code_page, sizeof(DWORD));
    return 2;
}

DWORD GetLastError() {
    return last_error;
}

HANDLE GetProcessHeap() {
    return reinterpret_cast<HANDLE>(0x4EA9);
}

void* HeapAlloc(HANDLE, DWORD, SIZE_T bytes) {
    return refused() ? nullptr : std::malloc(bytes);
}

void* HeapReAlloc(HANDLE, DWORD, void* block, SIZE_T bytes) {
    return refused() ? nullptr : std::realloc(block, bytes);
}

BOOL HeapFree(HANDLE, DWORD, void* block) {
    std::free(block);
    return 1;
}
