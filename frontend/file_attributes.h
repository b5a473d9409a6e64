// What a replaced file keeps besides its text: owner, group, mode, ACL and extended attributes,
// copied from the old file to its replacement through Debian's libacl and libattr, and compared
// after the copy, so that a replacement that would lose something is never renamed over.
#pragma once

#include <sys/stat.h>

namespace front {

// Gives the new file `to` the owner, group, mode, ACL and extended attributes of the old one,
// `from` (whose status is `had`), then checks that every one of them took. False when something
// of the old file would be lost.
bool give_attributes(int from, int to, const struct stat& had);

} // namespace front
