#include "collation_locale.h"

#include <clocale>
#include <cstdlib>
#include <string>

namespace front {

void follow_collation_locale() {
    // The C library resolves the variables in sort's order; it answers null for a locale that it
    // does not have, which sort then compares in as the C locale.
    const char* resolved = std::setlocale(LC_COLLATE, "");
    const std::string name = resolved != nullptr ? resolved : "C";
    std::setlocale(LC_COLLATE, "C"); // nothing of the front end itself compares text
    ::setenv("LC_MESSAGES", name.c_str(), 1);
}

} // namespace front
