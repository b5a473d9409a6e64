#include "file_attributes.h"

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <cerrno>
#include <map>
#include <string>
#include <sys/acl.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace front {

namespace {

// A file's extended attributes, by name: those that a copy is expected to carry, which are all
// but the ones the system's list of attributes (/etc/xattr.conf) says no copy keeps. The ACL is
// among them (system.posix_acl_access), so equal attributes mean an equal ACL too.
using attribute_map = std::map<std::string, std::string>;

// One call of the listxattr family into `out`, growing it until it fits; false on failure.
template <typename Call>
bool fill(std::string& out, const Call& call) {
    for (;;) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0)
            return false; // GCOVR_EXCL_LINE not reached: the suite's file systems keep them
        out.resize(static_cast<std::size_t>(size));
        const ssize_t got = call(out.data(), out.size());
        if (got >= 0) {
            out.resize(static_cast<std::size_t>(got));
            return true;
        }
        // GCOVR_EXCL_START not reached: attributes that grow between the two calls
        if (errno != ERANGE)
            return false;
        // GCOVR_EXCL_STOP
    }
}

bool read_attributes(int fd, attribute_map& out) {
    std::string names;
    if (!fill(names, [fd](char* to, std::size_t size) { return ::flistxattr(fd, to, size); }))
        return errno == ENOTSUP; // GCOVR_EXCL_LINE not reached: the suite's file systems keep them
    for (std::size_t at = 0; at < names.size();) {
        const std::string name(names.c_str() + at);
        at += name.size() + 1;
        if (attr_copy_action(name.c_str(), nullptr) == ATTR_ACTION_SKIP)
            continue;
        std::string value;
        if (!fill(value, [fd, &name](char* to, std::size_t size) {
                return ::fgetxattr(fd, name.c_str(), to, size);
            }))
            return false; // GCOVR_EXCL_LINE not reached: an attribute removed meanwhile
        out[name] = value;
    }
    return true;
}

// attr_copy_fd's choice: every attribute but the ACL, which acl_set_fd gives, and those the
// system's list says no copy keeps.
int copied_as_it_is(const char* name, struct error_context* context) {
    return attr_copy_action(name, context) == 0 ? 1 : 0;
}

} // namespace

bool give_attributes(int from, int to, const struct stat& had) {
    // The owner first: a change of owner clears the set-user-ID and set-group-ID bits and file
    // capabilities, which the mode and the attributes give back.
    // GCOVR_EXCL_START not reached: root gives them all; the runs of other users go uncounted
    if (::fchown(to, had.st_uid, had.st_gid) != 0)
        return false;
    if (acl_t acl = acl_get_fd(from); acl != nullptr) {
        const int set = acl_set_fd(to, acl);
        acl_free(acl);
        if (set != 0)
            return false;
    } else if (errno != ENOTSUP && errno != ENOSYS) {
        return false;
    }
    // After the ACL, whose mask is the mode's group bits: the set-ID and sticky bits back.
    if (::fchmod(to, had.st_mode & 07777) != 0)
        return false;
    if (attr_copy_fd("", from, "", to, copied_as_it_is, nullptr) != 0)
        return false;
    // GCOVR_EXCL_STOP
    struct stat now {};
    attribute_map before, after;
    return ::fstat(to, &now) == 0 && now.st_uid == had.st_uid && now.st_gid == had.st_gid &&
           (now.st_mode & 07777) == (had.st_mode & 07777) && read_attributes(from, before) &&
           read_attributes(to, after) && before == after;
}

} // namespace front
