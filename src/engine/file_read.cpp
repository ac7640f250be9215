/*
 * Turns a path or an open descriptor into bytes in a string, with a bound on how much is taken.
 * The path readers go through OpenPlain, which checks the kind before and after opening, and then
 * share ReadAll, the one loop that reads. Failures end in Fail, which fills the caller's
 * ReadFailure and gives back false. ReadAll stops one byte past the bound, and that extra byte is
 * how a too large file is told from one that just fits.
 */
#include "engine/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "engine/text_safety.h"

namespace engine {

namespace {

FileKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::Plain;
  if (S_ISDIR(mode)) return FileKind::Folder;
  // Reached only for a mode from lstat, since stat reports what the link points at.
  if (S_ISLNK(mode)) return FileKind::Link;
  if (S_ISFIFO(mode)) return FileKind::Fifo;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::Device;
  if (S_ISSOCK(mode)) return FileKind::Socket;
  return FileKind::Other;
}

// Returns false so that a caller can fill the failure and return in one statement. It leaves
// `kind` and `err` alone; the wrappers below set those first.
bool Fail(ReadFailure& f, const std::string& name, ReadFailure::Why why, std::string reason) {
  f.why = why;
  f.reason = std::move(reason);
  f.message = "cannot read '" + Printable(name) + "': " + f.reason;
  return false;
}

bool NotPlain(ReadFailure& f, const std::string& name, FileKind kind) {
  f.kind = kind;
  return Fail(f, name, ReadFailure::Why::NotPlain,
              kind == FileKind::Folder  ? std::string("it is a folder")
              : kind == FileKind::Other ? std::string("it is not a plain file")
                                        : std::string("it is ") + KindText(kind) +
                                              ", not a plain file");
}

bool ErrnoFail(ReadFailure& f, const std::string& name, int err) {
  f.err = err;
  // ENOTDIR means a part of the path before its end is not a folder, so nothing can stand at the
  // path either.
  const bool missing = err == ENOENT || err == ENOTDIR;
  return Fail(f, name, missing ? ReadFailure::Why::Missing : ReadFailure::Why::Failed,
              std::strerror(err));
}

bool TooLarge(ReadFailure& f, const std::string& name, const ReadBound& bound) {
  return Fail(f, name, ReadFailure::Why::TooLarge,
              "it is larger than " + SizeText(bound.maxBytes) + ", more than " + bound.what +
                  " can be");
}

// Reads until the end or one byte past the bound.
bool ReadAll(int fd, const std::string& name, const ReadBound& bound, std::string& out,
             ReadFailure& f) {
  out.clear();
  char buf[16384];
  while (out.size() <= bound.maxBytes) {
    // The buffer size or what is left up to one past the bound, whichever is less. With a bound of
    // 20000 and a file of just that size, the requests are 16384, 3617 and 1; the last one returns
    // 0, which proves the end.
    const std::size_t want = std::min(sizeof buf, bound.maxBytes + 1 - out.size());
    const ssize_t n = ::read(fd, buf, want);
    // A signal came before any data did; nothing was lost, so the same read is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrnoFail(f, name, errno);
    if (n == 0) return true;
    out.append(buf, static_cast<std::size_t>(n));
  }
  // The loop ran out with `out` holding maxBytes + 1 bytes. Callers rely on those bytes still
  // being there.
  return TooLarge(f, name, bound);
}

// Opens `path` for reading when it is a plain file: -1 with `failure` filled otherwise.
int OpenPlain(const std::string& path, ReadFailure& failure, bool followLinks) {
  failure = ReadFailure{};
  // Looked at before it is opened: opening a FIFO waits for a writer, and
  // opening a device may do something.
  struct stat st {};
  if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) {
    ErrnoFail(failure, path, errno);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    NotPlain(failure, path, KindOfMode(st.st_mode));
    return -1;
  }
  // O_NONBLOCK: should a FIFO take the file's place in between, the open
  // still returns, and the kind check below refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK |
                                          (followLinks ? 0 : O_NOFOLLOW));
  if (fd < 0) {
    // With O_NOFOLLOW this means a link took the path's place after the lstat. When links are
    // followed, ELOOP is a chain of too many links and is reported as a plain errno.
    if (errno == ELOOP && !followLinks)
      NotPlain(failure, path, FileKind::Link);
    else
      ErrnoFail(failure, path, errno);
    return -1;
  }
  // Asks the descriptor and not the path, so the answer is about the file really opened, even if
  // the path was replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (S_ISREG(st.st_mode))
      ErrnoFail(failure, path, errno);
    else
      NotPlain(failure, path, KindOfMode(st.st_mode));
    ::close(fd);
    return -1;
  }
  failure.kind = FileKind::Plain;
  return fd;
}

}  // namespace

FileKind KindOfPath(const std::string& path, bool followLinks) {
  struct stat st {};
  const int rc = followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  return rc != 0 ? FileKind::Missing : KindOfMode(st.st_mode);
}

const char* KindText(FileKind kind) {
  switch (kind) {
    case FileKind::Missing:
      return "missing";
    case FileKind::Plain:
      return "a plain file";
    case FileKind::Folder:
      return "a folder";
    case FileKind::Link:
      return "a symbolic link";
    case FileKind::Fifo:
      return "a FIFO";
    case FileKind::Device:
      return "a device";
    case FileKind::Socket:
      return "a socket";
    // Leaves the switch for the last return, which also serves a value outside the enumerators.
    case FileKind::Other:
      break;
  }
  return "something else";
}

// A larger unit is used only when it divides evenly, so no size is rounded: 65536 gives "64 KiB",
// but 1536 gives "1536 bytes".
std::string SizeText(std::size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

bool ReadPlainFile(const std::string& path, const ReadBound& bound, std::string& out,
                   ReadFailure& failure, bool followLinks) {
  out.clear();
  const int fd = OpenPlain(path, failure, followLinks);
  if (fd < 0) return false;
  // A file already past the bound is not read at all (a sparse file of
  // gigabytes costs nothing to make); one that grows past it while read stops there.
  struct stat st {};
  // The size is only a first filter: a file that reports 0 yet yields data still meets the bound
  // in ReadAll.
  bool ok = ::fstat(fd, &st) == 0 && static_cast<std::uintmax_t>(st.st_size) <= bound.maxBytes;
  ok = ok ? ReadAll(fd, path, bound, out, failure) : TooLarge(failure, path, bound);
  // Drops the maxBytes + 1 bytes that ReadAll leaves when the file grew.
  if (!ok && failure.why == ReadFailure::Why::TooLarge) out.clear();
  ::close(fd);
  return ok;
}

bool ReadFileStart(const std::string& path, std::size_t bytes, std::string& out,
                   ReadFailure& failure, bool followLinks) {
  const int fd = OpenPlain(path, failure, followLinks);
  if (fd < 0) return false;
  // Past the bound is the point here, not a fault.
  const bool ok = ReadAll(fd, path, {bytes ? bytes - 1 : 0, ""}, out, failure) ||
                  failure.why == ReadFailure::Why::TooLarge;
  ::close(fd);
  if (ok) {
    // Wipes the TooLarge that ReadAll may have left. For 16 bytes the bound is 15, so a longer
    // file stops at 16 read and counts as success.
    failure = ReadFailure{};
    failure.kind = FileKind::Plain;
    // Matters for a request of 0, where the bound is 0 and one byte may have been read.
    out.resize(std::min(out.size(), bytes));
  }
  return ok;
}

bool ReadBoundedFd(int fd, const std::string& name, const ReadBound& bound, std::string& out,
                   ReadFailure& failure) {
  failure = ReadFailure{};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return ErrnoFail(failure, name, errno);
  failure.kind = KindOfMode(st.st_mode);
  if (failure.kind == FileKind::Folder) return NotPlain(failure, name, failure.kind);
  return ReadAll(fd, name, bound, out, failure);
}

}  // namespace engine
