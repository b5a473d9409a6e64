// The two ways a whole result reaches a regular file. By rename: a new file beside the target,
// made under a unique name, flushed, then renamed over it and the folder flushed, so that a crash
// leaves the old file or the new one. In place: into the target itself, under an exclusive lock
// (flock) that every other writer who locks waits for, with its room reserved before a byte of
// the old text changes, then cut to the result's length and flushed.
#pragma once

#include <string>
#include <sys/types.h>

#include "file_descriptor.h"

namespace front {

// A new file in `folder` named ".PROGRAM-XXXXXX.tmp", made with O_EXCL (a file left by an
// earlier run under the same name is passed over); none, with `error` set to the reason, when the
// folder takes no new file.
file_descriptor make_temporary(int folder, mode_t mode, std::string& name, int& error);

// Flushes `file`, closes it and renames `temporary` over `base` in `folder`, then flushes the
// folder. False with errno set.
bool rename_over(file_descriptor& file, int folder, const std::string& temporary,
                 const std::string& base);

// Waits for the exclusive lock of the file behind `fd`, held until that description closes.
// False with errno set (EINTR when a signal without restart came).
bool lock_for_writing(int fd);

// Writes all of `from`, from its start, into `to`: room first, then the bytes, the length and a
// flush. False with errno set.
bool write_into(int from, int to);

} // namespace front
