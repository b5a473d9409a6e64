#include "output_file.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_attributes.h"
#include "signals.h"
#include "system_error.h"
#include "write_ways.h"

namespace front {

namespace {

// The file behind `fd` opened anew, as the kernel allows it now (its permissions are checked
// again); the descriptor may be an O_PATH one.
int reopen(int fd, int flags) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::open(self.c_str(), flags | O_CLOEXEC | O_NOCTTY);
}

// The inode flags (chattr) of the file behind `fd`; none where they cannot be read.
int flags_of(int fd) {
    int flags = 0;
    return ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 ? flags : 0;
}

bool takes_no_rename(int folder) {
    return (flags_of(folder) & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
}

// Whether the file is the root of a mount of its own (a file bind-mounted over another, as
// containers mount a configuration file): a rename over it fails, and would not reach it.
bool is_mount_point(int file, int folder) {
    struct statx f {
    }, d{};
    if (::statx(file, "", AT_EMPTY_PATH, STATX_MNT_ID, &f) != 0 ||
        ::statx(folder, "", AT_EMPTY_PATH, STATX_MNT_ID, &d) != 0)
        return false; // GCOVR_EXCL_LINE not reached: statx of open files
    if ((f.stx_attributes_mask & f.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0)
        return true;
    // Kernels before 5.8, which report no mount root.
    if (f.stx_dev_major != d.stx_dev_major || f.stx_dev_minor != d.stx_dev_minor)
        return true; // GCOVR_EXCL_LINE not reached: later kernels say so above
    return (f.stx_mask & d.stx_mask & STATX_MNT_ID) != 0 && f.stx_mnt_id != d.stx_mnt_id;
}

// Whether a new file could still be this one's whole replacement, as far as can be told before
// making it: one name only, no mount on it, and an owner the caller may give (only root gives
// files away; in a sticky folder only the owners may rename over a file, too).
bool may_replace(const struct stat& st, int file, int folder) {
    return st.st_nlink == 1 && !is_mount_point(file, folder) &&
           (::geteuid() == 0 || st.st_uid == ::geteuid());
}

// A folder, for making files in and for its flags; one that may not be read is still one to
// make files in.
int open_folder(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd >= 0 ? fd : ::open(name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

output_file::~output_file() {
    if (!committed_ && !temporary_.empty())
        ::unlinkat(folder_.get(), temporary_.c_str(), 0);
}

// The folder of a target that does not exist yet, by the name as given: the kernel resolves the
// folders on the way, and, when the last part is a link that leads nowhere, makes the file
// through it at the end.
bool output_file::open_named_folder(std::string& error) {
    const std::size_t slash = name_.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : name_.substr(0, slash);
    base_ = slash == std::string::npos ? name_ : name_.substr(slash + 1);
    if (base_.empty()) {
        error = cannot("write", name_, EISDIR);
        return false;
    }
    folder_.reset(open_folder(folder));
    if (!folder_) {
        error = cannot("write", name_, errno);
        return false;
    }
    return true;
}

// The folder that holds the opened file under one of its names: the kernel's name for the open
// file, whose folder must hold an entry that is the same file. False (folder_ none) when that
// cannot be made sure: a file with no name left, a name too long, a folder moved meanwhile.
bool output_file::find_folder(int found, const struct stat& st) {
    char path[PATH_MAX];
    const std::string self = "/proc/self/fd/" + std::to_string(found);
    const ssize_t n = ::readlink(self.c_str(), path, sizeof path);
    if (n <= 0 || n == static_cast<ssize_t>(sizeof path) || path[0] != '/')
        return false; // GCOVR_EXCL_LINE not reached: a regular file's name within PATH_MAX
    const std::string kernel_name(path, static_cast<std::size_t>(n));
    const std::size_t slash = kernel_name.rfind('/');
    base_ = kernel_name.substr(slash + 1);
    folder_.reset(open_folder(slash == 0 ? "/" : kernel_name.substr(0, slash)));
    struct stat entry {};
    if (base_.empty() || !folder_ ||
        ::fstatat(folder_.get(), base_.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 ||
        entry.st_dev != st.st_dev || entry.st_ino != st.st_ino) {
        folder_.reset();
        return false;
    }
    return true;
}

// An existing regular target, opened to be written into, so that one that cannot be fails before
// the run; read too where allowed, which a file system without its own space reservation needs.
// It is opened by its name again as `sort -o` opens it, with O_CREAT, so that the kernel's
// protection of files in sticky folders (fs.protected_regular) applies too; the file must be the
// one found. Root may write any file, but one that nobody may write is refused to root too, as a
// tool that replaces files by name does for a read-only target.
bool output_file::open_target(const struct stat& st, std::string& error) {
    if (::geteuid() == 0 && (st.st_mode & 0222) == 0) {
        error = cannot("write", name_, EACCES);
        return false;
    }
    constexpr int flags = O_CREAT | O_CLOEXEC | O_NOCTTY;
    // The error is read before reset(), whose close of an earlier descriptor may change errno.
    int fd = ::open(name_.c_str(), O_RDWR | flags, 0666);
    if (fd < 0 && errno == EACCES) {
        // GCOVR_EXCL_START not reached: root reads all; the runs of other users go uncounted
        fd = ::open(name_.c_str(), O_WRONLY | flags, 0666);
        // GCOVR_EXCL_STOP
    }
    const int open_error = fd < 0 ? errno : 0;
    target_.reset(fd);
    struct stat now {};
    if (!target_) {
        error = cannot("write", name_, open_error);
        return false;
    }
    if (::fstat(target_.get(), &now) != 0) {
        // GCOVR_EXCL_START not reached: fstat of an open descriptor fails only without memory
        error = cannot("write", name_, errno);
        return false;
        // GCOVR_EXCL_STOP
    }
    if (now.st_dev != st.st_dev || now.st_ino != st.st_ino) {
        // GCOVR_EXCL_START not reached: a name that another file took between two opens
        error = "cannot write " + name_ + ": it was replaced while it was opened";
        return false;
        // GCOVR_EXCL_STOP
    }
    return true;
}

bool output_file::open(const std::string& name, std::string& error) {
    name_ = name;
    using kind = target_facts::kind;
    target_facts facts;
    file_descriptor found;
    struct stat st {};
    if (name == "-") {
        facts.what = kind::standard_output;
    } else if (found.reset(::open(name.c_str(), O_PATH | O_CLOEXEC)); found) {
        if (::fstat(found.get(), &st) != 0) {
            // GCOVR_EXCL_START not reached: fstat of an open file fails only for a bad descriptor
            error = cannot("write", name, errno);
            return false;
            // GCOVR_EXCL_STOP
        }
        facts.what = S_ISDIR(st.st_mode)   ? kind::folder
                     : S_ISREG(st.st_mode) ? kind::regular
                                           : kind::other;
    } else if (errno != ENOENT || !open_named_folder(error)) {
        if (error.empty())
            error = cannot("write", name, errno);
        return false;
    } else {
        const file_descriptor entry(
            ::openat(folder_.get(), base_.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        facts.what = entry ? kind::dangling_link : kind::missing;
        facts.folder_fixed = takes_no_rename(folder_.get());
    }
    if (facts.what == kind::regular) {
        const file_descriptor readable(reopen(found.get(), O_RDONLY | O_NONBLOCK));
        const int flags = readable ? flags_of(readable.get()) : 0;
        facts.immutable = (flags & FS_IMMUTABLE_FL) != 0;
        facts.append_only = (flags & FS_APPEND_FL) != 0;
        facts.one_name = st.st_nlink == 1;
        facts.own_owner = ::geteuid() == 0 || st.st_uid == ::geteuid();
        facts.folder_found = find_folder(found.get(), st);
        facts.folder_fixed = facts.folder_found && takes_no_rename(folder_.get());
        facts.mounted = facts.folder_found && is_mount_point(found.get(), folder_.get());
    }
    const output_choice choice = choose_output_way(facts);
    way_ = choice.way;
    switch (choice.way) {
    case output_way::refused:
        error = "cannot write " + name + ": " + choice.refusal;
        return false;
    case output_way::standard_output:
        return true;
    case output_way::as_it_is:
        // A device, a FIFO or a descriptor's name: no file to replace, so written as it is.
        file_.reset(reopen(found.get(), O_WRONLY | O_TRUNC));
        if (!file_) {
            error = cannot("write", name, errno);
            return false;
        }
        return true;
    case output_way::replace:
    case output_way::in_place:
        break;
    }
    if (found && !open_target(st, error))
        return false;
    if (way_ == output_way::replace) {
        // A new target gets what any new file gets (0666 less the umask); a replaced one gets
        // the old one's at the end, and nobody else may open the file before that.
        int code = 0;
        file_ = make_temporary(folder_.get(), found ? 0600 : 0666, temporary_, code);
        if (file_)
            return true;
        if (!found || (code != EACCES && code != EPERM && code != EROFS)) {
            error = cannot("write", name, code);
            return false;
        }
        // A folder that takes no new file from the caller (root may make one in any folder
        // that flags and mounts allow; the runs as another user are not counted).
        way_ = output_way::in_place; // GCOVR_EXCL_LINE not reached: root's runs are the counted
    }
    // The result is kept in memory (a file of no name, which no folder holds and nothing can
    // leave behind) until it is whole.
    file_.reset(::memfd_create("result", MFD_CLOEXEC));
    if (!file_) {
        // GCOVR_EXCL_START not reached: memory and descriptors to spare
        error = cannot("write", name_, errno);
        return false;
        // GCOVR_EXCL_STOP
    }
    return true;
}

bool output_file::write(std::string_view bytes) {
    const int fd = way_ == output_way::standard_output ? STDOUT_FILENO : file_.get();
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR && stop_signal() == 0)
            continue; // GCOVR_EXCL_LINE not reached: signals but the stops restart a write
        if (n < 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string output_file::write_error(int code) const {
    return cannot("write", is_standard_output() ? "standard output" : name_, code);
}

bool output_file::lock(std::string& error) {
    return way_ != output_way::in_place || !target_ || lock_target(error);
}

bool output_file::lock_target(std::string& error) {
    if (locked_)
        return true;
    if (!lock_for_writing(target_.get())) {
        error = write_error(errno);
        return false;
    }
    locked_ = true;
    return true;
}

bool output_file::commit(std::string& error) {
    switch (way_) {
    case output_way::standard_output:
    case output_way::refused:
        return true; // closed by the caller
    case output_way::as_it_is:
        if (file_.close())
            return true;
        error = write_error(errno); // GCOVR_EXCL_LINE not reached: a device's close that fails
        return false;               // GCOVR_EXCL_LINE not reached: a device's close that fails
    case output_way::in_place:
        return write_in_place(file_.get(), error);
    case output_way::replace:
        break;
    }
    return replace_by_rename(error);
}

bool output_file::replace_by_rename(std::string& error) {
    // What the old file has now, which may have changed during the run.
    struct stat st {};
    if (target_ &&
        (::fstat(target_.get(), &st) != 0 || !may_replace(st, target_.get(), folder_.get()) ||
         !give_attributes(target_.get(), file_.get(), st))) {
        const bool written = write_in_place(file_.get(), error);
        ::unlinkat(folder_.get(), temporary_.c_str(), 0);
        temporary_.clear();
        return written;
    }
    if (!rename_over(file_, folder_.get(), temporary_, base_)) {
        // GCOVR_EXCL_START not reached: write_ways.cpp says why
        error = write_error(errno);
        return false;
        // GCOVR_EXCL_STOP
    }
    committed_ = true;
    return true;
}

// Writes the whole result, from the start of `from`, into the target itself, made now when it
// does not exist (through a link that leads nowhere, the kernel makes the file it names).
bool output_file::write_in_place(int from, std::string& error) {
    if (!target_)
        target_.reset(
            ::openat(folder_.get(), base_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666));
    if (!target_ || !lock_target(error) || !write_into(from, target_.get()) || !target_.close()) {
        if (error.empty())
            error = write_error(errno);
        return false;
    }
    committed_ = true;
    return true;
}

} // namespace front
