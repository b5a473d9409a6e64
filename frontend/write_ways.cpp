#include "write_ways.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "program_name.h"

namespace front {

namespace {

std::string random_suffix() {
    unsigned char bytes[6];
    // Without getrandom (a kernel or a filter that refuses it) the names come in a fixed order,
    // which O_EXCL makes safe all the same.
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes))
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(std::rand()); // NOLINT(cert-msc30-c,cert-msc50-cpp)
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string s;
    for (unsigned char b : bytes)
        s += digits[b % 62];
    return s;
}

// All of `bytes` at `offset`; false with errno set.
bool write_at(int fd, const char* bytes, std::size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, bytes, size, offset);
        // GCOVR_EXCL_START not reached: the room is reserved, and signals but the stops restart
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // GCOVR_EXCL_STOP
        bytes += n;
        size -= static_cast<std::size_t>(n);
        offset += n;
    }
    return true;
}

} // namespace

file_descriptor make_temporary(int folder, mode_t mode, std::string& name, int& error) {
    for (int attempt = 0; attempt <= 100; ++attempt) {
        name = "." + program_name() + "-" + random_suffix() + ".tmp";
        // Read too: when the old file's attributes do not take, it is copied into the old file.
        const int fd = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
            return file_descriptor(fd);
        error = errno;
        if (error != EEXIST) {
            name.clear();
            return file_descriptor();
        }
    }
    // GCOVR_EXCL_START not reached: a hundred random names all taken
    name.clear();
    return file_descriptor();
    // GCOVR_EXCL_STOP
}

bool rename_over(file_descriptor& file, int folder, const std::string& temporary,
                 const std::string& base) {
    // The data reaches the disk before the name does, so a crash leaves the old file or the new
    // one, never an empty one.
    const bool flushed = ::fsync(file.get()) == 0;
    const int code = errno;
    if (!file.close() || !flushed) {
        // GCOVR_EXCL_START not reached: a disk that fails the flush
        if (!flushed)
            errno = code;
        return false;
        // GCOVR_EXCL_STOP
    }
    if (::renameat(folder, temporary.c_str(), folder, base.c_str()) != 0)
        return false; // GCOVR_EXCL_LINE not reached: a folder whose flags change during the run
    ::fsync(folder);  // the rename itself; some file systems refuse a folder's flush
    return true;
}

bool lock_for_writing(int fd) {
    return ::flock(fd, LOCK_EX) == 0;
}

bool write_into(int from, int to) {
    struct stat st {};
    if (::fstat(from, &st) != 0 || ::lseek(from, 0, SEEK_SET) != 0)
        return false; // GCOVR_EXCL_LINE not reached: the result's own file
    if (st.st_size > 0) {
        // A file system that cannot reserve room (and a descriptor that the C library's
        // stand-in cannot read) is written without: as any other writer does there.
        const int code = ::posix_fallocate(to, 0, st.st_size);
        if (code != 0 && code != EOPNOTSUPP && code != ENOSYS && code != EBADF) {
            errno = code;
            return false;
        }
    }
    std::string piece(1 << 20, '\0');
    for (off_t at = 0;;) {
        const ssize_t n = ::read(from, piece.data(), piece.size());
        if (n < 0 && errno == EINTR)
            continue; // GCOVR_EXCL_LINE not reached: signals but the stops restart a read
        if (n < 0 || (n > 0 && !write_at(to, piece.data(), static_cast<std::size_t>(n), at)))
            return false; // GCOVR_EXCL_LINE not reached: write_at says why; the result's file reads
        if (n == 0)
            break;
        at += n;
    }
    return ::ftruncate(to, st.st_size) == 0 && ::fsync(to) == 0;
}

} // namespace front
