#include "order/locale_compare.h"

#include <windows.h>

namespace ordalis {

int compare_text_runs(const unsigned char* a, std::int32_t length_a, const unsigned char* b,
                      std::int32_t length_b) {
    // CompareStringA answers 1, 2 or 3 for less, equal or greater, and 0 when it fails.
    return CompareStringA(LOCALE_USER_DEFAULT, SORT_STRINGSORT, reinterpret_cast<const char*>(a),
                          length_a, reinterpret_cast<const char*>(b), length_b) -
           2;
}

} // namespace ordalis
