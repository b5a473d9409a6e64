#include "output_file.h"

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <sys/acl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "signals.h"
#include "system_error.h"

namespace front {

namespace {

// The file a name leads to when its last part is a symbolic link: the link's target, taken
// relative to the link's folder, until a name that is no link (or does not exist yet). The
// folders on the way are the kernel's business, as in any other open.
bool follow_links(std::string& path, std::string& error, const std::string& name) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
        if (n < 0 || n == static_cast<ssize_t>(sizeof target)) {
            error = cannot("write", name, n < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        const std::string to(target, static_cast<std::size_t>(n));
        const std::size_t slash = path.rfind('/');
        path = to[0] == '/' || slash == std::string::npos ? to : path.substr(0, slash + 1) + to;
    }
    error = cannot("write", name, ELOOP);
    return false;
}

// May the caller write this file? Root may write any file, but a file that nobody may write is
// refused to root too, as a tool that replaces files by name does for a read-only target.
bool may_write(int folder, const std::string& base, const struct stat& st) {
    if (::geteuid() == 0)
        return (st.st_mode & 0222) != 0;
    return ::faccessat(folder, base.c_str(), W_OK, AT_EACCESS) == 0;
}

std::string random_suffix() {
    unsigned char bytes[6];
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(std::rand());
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string s;
    for (unsigned char b : bytes)
        s += digits[b % 62];
    return s;
}

// Whether the file is the root of a mount of its own (a file bind-mounted over another, as
// containers mount a configuration file): a rename over it fails, and would not reach it.
bool is_mount_point(int file, int folder) {
    struct statx f {
    }, d{};
    if (::statx(file, "", AT_EMPTY_PATH, STATX_MNT_ID, &f) != 0 ||
        ::statx(folder, "", AT_EMPTY_PATH, STATX_MNT_ID, &d) != 0)
        return false;
    if ((f.stx_attributes_mask & f.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0)
        return true;
    if (f.stx_dev_major != d.stx_dev_major || f.stx_dev_minor != d.stx_dev_minor)
        return true;
    return (f.stx_mask & d.stx_mask & STATX_MNT_ID) != 0 && f.stx_mnt_id != d.stx_mnt_id;
}

// Whether a new file in the folder could be this one's whole replacement, as far as can be told
// before making it: one name only, no mount on it, and an owner the caller may give (only root
// gives files away; in a sticky folder only the owners may rename over a file, too).
bool may_replace(const struct stat& st, int file, int folder) {
    return st.st_nlink == 1 && !is_mount_point(file, folder) &&
           (::geteuid() == 0 || st.st_uid == ::geteuid());
}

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
            return false;
        out.resize(static_cast<std::size_t>(size));
        const ssize_t got = call(out.data(), out.size());
        if (got >= 0) {
            out.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

bool read_attributes(int fd, attribute_map& out) {
    std::string names;
    if (!fill(names, [fd](char* to, std::size_t size) { return ::flistxattr(fd, to, size); }))
        return errno == ENOTSUP; // a file system without them: there are none
    for (std::size_t at = 0; at < names.size();) {
        const std::string name(names.c_str() + at);
        at += name.size() + 1;
        if (attr_copy_action(name.c_str(), nullptr) == ATTR_ACTION_SKIP)
            continue;
        std::string value;
        if (!fill(value, [fd, &name](char* to, std::size_t size) {
                return ::fgetxattr(fd, name.c_str(), to, size);
            }))
            return false;
        out[name] = value;
    }
    return true;
}

// attr_copy_fd's choice: every attribute but the ACL, which acl_set_fd gives, and those the
// system's list says no copy keeps.
int copied_as_it_is(const char* name, struct error_context* context) {
    return attr_copy_action(name, context) == 0 ? 1 : 0;
}

// Gives the new file `to` the owner, group, mode, ACL and extended attributes of the old one,
// `from`, then checks that every one of them took. False when something of the old file would
// be lost.
bool give_what_it_had(int from, int to, const struct stat& st) {
    // The owner first: a change of owner clears the set-user-ID and set-group-ID bits and file
    // capabilities, which the mode and the attributes give back.
    if (::fchown(to, st.st_uid, st.st_gid) != 0)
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
    if (::fchmod(to, st.st_mode & 07777) != 0)
        return false;
    if (attr_copy_fd("", from, "", to, copied_as_it_is, nullptr) != 0)
        return false;
    struct stat now {};
    attribute_map had, has;
    return ::fstat(to, &now) == 0 && now.st_uid == st.st_uid && now.st_gid == st.st_gid &&
           (now.st_mode & 07777) == (st.st_mode & 07777) && read_attributes(from, had) &&
           read_attributes(to, has) && had == has;
}

// All of `bytes` at `offset`; false with errno set.
bool write_at(int fd, const char* bytes, std::size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, bytes, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

} // namespace

output_file::~output_file() {
    if (!committed_ && !temporary_.empty())
        ::unlinkat(folder_.get(), temporary_.c_str(), 0);
}

bool output_file::open(const std::string& name, std::string& error, std::string&) {
    name_ = name;
    if (name == "-") {
        way_ = way::standard_output;
        return true;
    }
    struct stat st {};
    const bool exists = ::stat(name.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        error = "cannot write " + name + ": it is a folder";
        return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        // A device, a FIFO or a descriptor's name: no file to replace, so written as it is.
        file_.reset(::open(name.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY));
        if (!file_) {
            error = cannot("write", name, errno);
            return false;
        }
        way_ = way::as_it_is;
        return true;
    }
    std::string path = name;
    if (!follow_links(path, error, name))
        return false;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    base_ = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base_.empty()) {
        error = cannot("write", name, EISDIR);
        return false;
    }
    folder_.reset(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder_)
        folder_.reset(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder_) {
        error = cannot("write", name, errno);
        return false;
    }
    if (exists) {
        if (!may_write(folder_.get(), base_, st)) {
            error = cannot("write", name, EACCES);
            return false;
        }
        // Open to be written into, so that a target that cannot be fails before the run; read
        // too where allowed, which a file system without its own space reservation needs.
        const int flags = O_CLOEXEC | O_NOCTTY | O_NOFOLLOW;
        target_.reset(::openat(folder_.get(), base_.c_str(), O_RDWR | flags));
        if (!target_ && errno == EACCES)
            target_.reset(::openat(folder_.get(), base_.c_str(), O_WRONLY | flags));
        if (!target_ || ::fstat(target_.get(), &st) != 0) {
            error = cannot("write", name, errno);
            return false;
        }
        if (!may_replace(st, target_.get(), folder_.get()))
            return open_in_place(error);
    }
    for (int attempt = 0; !file_; ++attempt) {
        temporary_ = "." + program_name() + "-" + random_suffix() + ".tmp";
        // A new target gets what any new file gets (0666 less the umask); a replaced one gets
        // the old one's at the end, and nobody else may open the file before that. Read too:
        // when the old one's attributes do not take, it is copied into the old file.
        file_.reset(::openat(folder_.get(), temporary_.c_str(),
                             O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666));
        if (file_)
            break;
        const int code = errno;
        temporary_.clear();
        if (exists && (code == EACCES || code == EPERM || code == EROFS))
            return open_in_place(error); // a folder that takes no new file
        if (code != EEXIST || attempt == 100) {
            error = cannot("write", name, code);
            return false;
        }
    }
    way_ = way::replace;
    return true;
}

// The result is kept in memory (a file of no name, which no folder holds and nothing can leave
// behind) until it is whole.
bool output_file::open_in_place(std::string& error) {
    file_.reset(::memfd_create("result", MFD_CLOEXEC));
    if (!file_) {
        error = cannot("write", name_, errno);
        return false;
    }
    way_ = way::in_place;
    return true;
}

bool output_file::write(std::string_view bytes) {
    const int fd = way_ == way::standard_output ? STDOUT_FILENO : file_.get();
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR && stop_signal() == 0)
            continue;
        if (n < 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string output_file::write_error(int code) const {
    return cannot("write", is_standard_output() ? "standard output" : name_, code);
}

bool output_file::commit(std::string& error) {
    switch (way_) {
    case way::standard_output:
        return true; // closed by the caller
    case way::as_it_is:
        if (file_.close())
            return true;
        error = write_error(errno);
        return false;
    case way::in_place:
        return write_in_place(file_.get(), error);
    case way::replace:
        break;
    }
    return replace_by_rename(error);
}

bool output_file::replace_by_rename(std::string& error) {
    // What the old file has now, which may have changed during the run.
    struct stat st {};
    if (target_ &&
        (::fstat(target_.get(), &st) != 0 || !may_replace(st, target_.get(), folder_.get()) ||
         !give_what_it_had(target_.get(), file_.get(), st))) {
        const bool written = write_in_place(file_.get(), error);
        ::unlinkat(folder_.get(), temporary_.c_str(), 0);
        temporary_.clear();
        return written;
    }
    // The data reaches the disk before the name does, so a crash leaves the old file or the new
    // one, never an empty one.
    const bool flushed = ::fsync(file_.get()) == 0;
    int code = errno;
    const bool closed = file_.close();
    if (!flushed || !closed) {
        error = write_error(flushed ? errno : code);
        return false;
    }
    if (::renameat(folder_.get(), temporary_.c_str(), folder_.get(), base_.c_str()) != 0) {
        error = write_error(errno);
        return false;
    }
    committed_ = true;
    ::fsync(folder_.get()); // the rename itself; some file systems refuse a folder's flush
    return true;
}

// Writes the whole result, from the start of `from`, into the target itself. Its room is
// reserved first, so that a full disk or a quota fails before a byte of the old text changes.
bool output_file::write_in_place(int from, std::string& error) {
    const int to = target_.get();
    struct stat st {};
    if (::fstat(from, &st) != 0 || ::lseek(from, 0, SEEK_SET) != 0) {
        error = write_error(errno);
        return false;
    }
    if (st.st_size > 0) {
        // A file system that cannot reserve room (and a descriptor that the C library's
        // stand-in cannot read) is written without: as any other writer does there.
        const int code = ::posix_fallocate(to, 0, st.st_size);
        if (code != 0 && code != EOPNOTSUPP && code != ENOSYS && code != EBADF) {
            error = write_error(code);
            return false;
        }
    }
    std::string piece(1 << 20, '\0');
    for (off_t at = 0;;) {
        const ssize_t n = ::read(from, piece.data(), piece.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || (n > 0 && !write_at(to, piece.data(), static_cast<std::size_t>(n), at))) {
            error = write_error(errno);
            return false;
        }
        if (n == 0)
            break;
        at += n;
    }
    if (::ftruncate(to, st.st_size) != 0 || ::fsync(to) != 0 || !target_.close()) {
        error = write_error(errno);
        return false;
    }
    committed_ = true;
    return true;
}

} // namespace front
