// Files the game reads whole (recordings, input scripts, bests, preferences,
// backups, sound files, the store's path): plain files only and never more
// than the reader's bound, so a folder, a FIFO, a device or /dev/zero is
// refused at once instead of hanging start-up or filling memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// What a path names.
enum class FileKind : std::uint8_t { Missing, Plain, Folder, Link, Fifo, Device, Socket, Other };

// `followLinks` false: a symbolic link is Link, not what it points at. A path
// that cannot be looked at (a dangling link followed, a folder not searchable)
// is Missing.
FileKind KindOfPath(const std::string& path, bool followLinks = true);

// "a folder", "a FIFO", "a device", ...: for messages.
const char* KindText(FileKind kind);

// How much a reader takes, and what it reads, for the message past it
// ("a recording", "a preferences file").
struct ReadBound {
  std::size_t maxBytes;
  const char* what;
};

struct ReadFailure {
  enum class Why : std::uint8_t { None, Missing, NotPlain, TooLarge, Failed };
  Why why = Why::None;
  FileKind kind = FileKind::Missing;  // what stands at the path
  int err = 0;                        // errno of a failed open or read
  std::string reason;   // "it is a folder", "it is a FIFO, not a plain file", strerror, ...
  std::string message;  // "cannot read 'PATH': " + reason, the path made printable
};

// Reads the whole of `path` into `out` when it is a plain file (links followed
// unless `followLinks` is false) of at most `bound.maxBytes`. Nothing else is
// opened for reading, and opening never waits (a FIFO or a device is refused
// by its kind); a file past the bound is not read. False with `failure`
// filled and `out` empty.
bool ReadPlainFile(const std::string& path, const ReadBound& bound, std::string& out,
                   ReadFailure& failure, bool followLinks = true);

// The first `bytes` bytes of a plain file (all of it when shorter), with the
// same checks: for a header, or for a reader that names the line where a file
// goes past its bound.
bool ReadFileStart(const std::string& path, std::size_t bytes, std::string& out,
                   ReadFailure& failure, bool followLinks = true);

// The same from an open descriptor the caller owns (standard input): any kind,
// since a pipe is what it usually is, but never more than the bound. `name`
// stands for the path in the message.
bool ReadBoundedFd(int fd, const std::string& name, const ReadBound& bound, std::string& out,
                   ReadFailure& failure);

// "64 KiB", "16 MiB", "1500 bytes": sizes in messages.
std::string SizeText(std::size_t bytes);

}  // namespace engine
