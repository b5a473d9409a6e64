#include "output_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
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

} // namespace

output_file::~output_file() {
    if (owned_ && fd_ >= 0)
        ::close(fd_);
    if (!committed_ && !temporary_.empty())
        ::unlinkat(folder_, temporary_.c_str(), 0);
    if (folder_ >= 0)
        ::close(folder_);
}

bool output_file::open(const std::string& name, std::string& error, std::string& note) {
    name_ = name;
    if (name == "-") {
        fd_ = STDOUT_FILENO;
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
        fd_ = ::open(name.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0) {
            error = cannot("write", name, errno);
            return false;
        }
        owned_ = true;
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
    folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0)
        folder_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) {
        error = cannot("write", name, errno);
        return false;
    }
    if (exists && !may_write(folder_, base_, st)) {
        error = cannot("write", name, EACCES);
        return false;
    }
    for (int attempt = 0; fd_ < 0; ++attempt) {
        temporary_ = "." + program_name() + "-" + random_suffix() + ".tmp";
        // A new target gets what any new file gets (0666 less the umask); a replaced one gets
        // its old mode below, and nobody else may open the file before that.
        fd_ = ::openat(folder_, temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                       exists ? 0600 : 0666);
        if (fd_ < 0 && (errno != EEXIST || attempt == 100)) {
            const int code = errno;
            temporary_.clear();
            error = cannot("write", name, code);
            return false;
        }
    }
    owned_ = true;
    if (exists) {
        // The owner first: a change of owner clears the set-user-ID and set-group-ID bits.
        if (::fchown(fd_, st.st_uid, st.st_gid) != 0) {
            const bool group_kept = ::fchown(fd_, static_cast<uid_t>(-1), st.st_gid) == 0;
            note = name + ": the new file could not keep the owner " +
                   (group_kept ? "" : "and group ") + "of the old one (" +
                   std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + "): it is yours";
        }
        if (::fchmod(fd_, st.st_mode & 07777) != 0) {
            error = cannot("write", name, errno);
            return false;
        }
    }
    return true;
}

bool output_file::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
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
    if (!owned_)
        return true; // standard output: closed by the caller
    // The data reaches the disk before the name does, so a crash leaves the old file or the new
    // one, never an empty one.
    const bool flushed = temporary_.empty() || ::fsync(fd_) == 0;
    int code = errno;
    const bool closed = ::close(fd_) == 0;
    code = flushed ? errno : code;
    fd_ = -1;
    if (!flushed || !closed) {
        error = write_error(code);
        return false;
    }
    if (temporary_.empty())
        return true;
    if (::renameat(folder_, temporary_.c_str(), folder_, base_.c_str()) != 0) {
        error = write_error(errno);
        return false;
    }
    committed_ = true;
    ::fsync(folder_); // the rename itself; some file systems refuse a folder's flush
    return true;
}

} // namespace front
