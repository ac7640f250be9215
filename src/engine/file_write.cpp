/*
 * Replaces a file in one step: the bytes go to a temporary neighbour, are synced, and only then
 * take the real name. Until the rename, a failure leaves what stood at the path unchanged.
 */
#include "engine/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace engine {

bool WriteFileWhole(const std::string& path, std::string_view bytes, std::string& error,
                    int* code) {
  auto fail = [&](int err, std::string what) {
    error = std::move(what);
    if (code) *code = err;
    return false;
  };
  struct stat at {};
  // A failed lstat, as when nothing is there yet, passes on to the open.
  if (::lstat(path.c_str(), &at) == 0 && !S_ISREG(at.st_mode) && !S_ISLNK(at.st_mode))
    return fail(EINVAL, "cannot write '" + path + "': it is not a plain file");
  const std::string temp = path + ".part";
  // O_TRUNC: a .part left by a crash is ours to overwrite; 0600 whatever the umask.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    // Saved first, since building the message may change errno.
    const int err = errno;
    return fail(err, "cannot write '" + temp + "': " + std::strerror(err));
  }
  ::fchmod(fd, 0600);  // an old .part may have had another mode
  std::size_t done = 0;
  int err = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 sets no errno; EIO ends the loop as a failure.
      err = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // Must come before the rename, or a crash could leave the new name on unwritten data.
  if (!err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (err) {
    ::unlink(temp.c_str());
    return fail(err, "cannot write '" + temp + "': " + std::strerror(err));
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    const int renameErr = errno;
    ::unlink(temp.c_str());
    return fail(renameErr,
                "cannot rename '" + temp + "' to '" + path + "': " + std::strerror(renameErr));
  }
  return true;
}

}  // namespace engine
