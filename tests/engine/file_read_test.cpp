// The one way files are read: plain files only, never past the reader's bound,
// never a wait on a FIFO, and a message that names the path and why.
#include "engine/file_read.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/fifo_guard.h"
#include "common/store_files.h"

namespace {

namespace fs = std::filesystem;
using engine::FileKind;
using engine::ReadFailure;
using store_files::TempDir;
using store_files::WriteBytes;

// Runs the readers against real files, folders, FIFOs, sockets, devices and links, made in a fresh
// TempDir per test, and lastly against a pipe. A call answers true with the bytes in out, or false
// with failure filled in: why gives the cause, kind what the path is, and message the text to
// show. The bound below holds both the limit and the words that name it, and the expected messages
// quote both, so a change to either must be made there too.
constexpr engine::ReadBound kBound{64, "a test file"};

TEST(FileRead, APlainFileIsReadWholeUpToItsBound) {
  TempDir dir;
  // The bound is inclusive: 64 bytes are read, and the next test shows 65 refused.
  for (const std::size_t size : {0u, 1u, 63u, 64u}) {
    const fs::path file = dir.path() / std::to_string(size);
    WriteBytes(file, std::string(size, 'x'));
    // Old content shows that the reader replaces out instead of adding to it. With size 0 the
    // result must be empty, not "stale".
    std::string out = "stale";
    ReadFailure failure;
    ASSERT_TRUE(engine::ReadPlainFile(file, kBound, out, failure)) << failure.message;
    EXPECT_EQ(out, std::string(size, 'x'));
    // The kind is set on success as well, not just on a refusal.
    EXPECT_EQ(failure.kind, FileKind::Plain);
  }
}

TEST(FileRead, PastTheBoundIsRefusedWithoutReadingIt) {
  TempDir dir;
  const fs::path file = dir.path() / "big";
  // One byte past the bound of 64, the smallest file that has to be refused.
  WriteBytes(file, std::string(65, 'a'));
  const fs::path sparse = dir.path() / "sparse";
  WriteBytes(sparse, "");
  // Growing the file leaves a hole, so its length is 8589934592 bytes with next to nothing stored.
  // A reader that loaded first and compared afterwards would have to take in all of that.
  fs::resize_file(sparse, std::uintmax_t{8} << 30);  // 8 GiB that no disk holds
  for (const fs::path& f : {file, sparse}) {
    std::string out = "stale";
    ReadFailure failure;
    EXPECT_FALSE(engine::ReadPlainFile(f, kBound, out, failure));
    EXPECT_EQ(failure.why, ReadFailure::Why::TooLarge);
    // A refusal empties out, so a caller cannot take old bytes for the file's content.
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(failure.message, "cannot read '" + f.string() +
                                   "': it is larger than 64 bytes, more than a test file can be");
  }
}

// Each kind that is not a plain file, refused by its kind before anything is
// read from it: /dev/zero would never end, a FIFO would wait for a writer.
TEST(FileRead, WhatIsNotAPlainFileIsRefusedByItsKind) {
  TempDir dir;
  const fs::path folder = dir.path() / "folder";
  fs::create_directory(folder);
  const fs::path fifo = dir.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path socketPath = dir.path() / "sock";
  // Binding creates the socket's entry in the folder, which is all this test needs: nothing
  // listens on it or connects to it.
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // sun_path is a short fixed array. snprintf keeps the copy inside it and ends it with a zero,
  // but the temporary path has to fit, or the socket would be bound under a cut name.
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", socketPath.c_str());
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  const fs::path linkToZero = dir.path() / "zero-link";
  // Links are followed by default, so this one must be reported as the device it leads to, not as
  // a link.
  fs::create_symlink("/dev/zero", linkToZero);
  struct Case {
    fs::path path;
    FileKind kind;
    const char* reason;
  } cases[] = {
      {folder, FileKind::Folder, "it is a folder"},
      {fifo, FileKind::Fifo, "it is a FIFO, not a plain file"},
      {socketPath, FileKind::Socket, "it is a socket, not a plain file"},
      {"/dev/zero", FileKind::Device, "it is a device, not a plain file"},
      {"/dev/null", FileKind::Device, "it is a device, not a plain file"},
      {linkToZero, FileKind::Device, "it is a device, not a plain file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    // Asking for the kind alone and trying to read must agree on what the path is.
    EXPECT_EQ(engine::KindOfPath(c.path), c.kind);
    std::string out;
    ReadFailure failure;
    EXPECT_FALSE(engine::ReadPlainFile(c.path, kBound, out, failure));
    EXPECT_EQ(failure.why, ReadFailure::Why::NotPlain);
    EXPECT_EQ(failure.kind, c.kind);
    EXPECT_EQ(failure.message, "cannot read '" + c.path.string() + "': " + c.reason);
    EXPECT_TRUE(out.empty());
    out = "x";
    // Sixteen bytes could be had from /dev/zero without trouble, yet the kind decides first here
    // too.
    EXPECT_FALSE(engine::ReadFileStart(c.path, 16, out, failure));
    EXPECT_EQ(failure.why, ReadFailure::Why::NotPlain);
  }
  ::close(sock);
}

TEST(FileRead, AFifoIsRefusedWithoutWaitingForAWriter) {
  TempDir dir;
  const fs::path fifo = dir.path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string out;
  ReadFailure failure;
  // Starts as true, so the false expected below can come only from the call having run and
  // refused.
  bool read = true;
  // A plain blocking open of a FIFO for reading waits until something opens it for writing, and
  // nothing here does.
  EXPECT_TRUE(fifo_guard::ReturnsWithoutAWriter(
      {fifo}, [&] { read = engine::ReadPlainFile(fifo, kBound, out, failure); }));
  EXPECT_FALSE(read);
  EXPECT_EQ(failure.kind, FileKind::Fifo);
}

TEST(FileRead, MissingAndUnreadableFilesSayWhy) {
  TempDir dir;
  std::string out;
  ReadFailure failure;
  const fs::path missing = dir.path() / "missing";
  EXPECT_FALSE(engine::ReadPlainFile(missing, kBound, out, failure));
  EXPECT_EQ(failure.why, ReadFailure::Why::Missing);
  EXPECT_EQ(failure.message, "cannot read '" + missing.string() + "': No such file or directory");
  // A missing parent folder counts as Missing too, the same as a missing last name.
  EXPECT_FALSE(engine::ReadPlainFile(dir.path() / "missing" / "below", kBound, out, failure));
  EXPECT_EQ(failure.why, ReadFailure::Why::Missing);
  if (::geteuid() != 0) {  // root reads a 0000 file all the same
    const fs::path locked = dir.path() / "locked";
    WriteBytes(locked, "x");
    // With no permission bits the file exists but cannot be opened, so the cause is Failed and not
    // Missing, and the message carries the system's own words.
    fs::permissions(locked, fs::perms::none);
    EXPECT_FALSE(engine::ReadPlainFile(locked, kBound, out, failure));
    EXPECT_EQ(failure.why, ReadFailure::Why::Failed);
    EXPECT_EQ(failure.message, "cannot read '" + locked.string() + "': Permission denied");
  }
}

TEST(FileRead, LinksAreFollowedUnlessTheReaderSaysNot) {
  TempDir dir;
  const fs::path file = dir.path() / "file";
  WriteBytes(file, "held");
  const fs::path link = dir.path() / "link";
  fs::create_symlink(file, link);
  std::string out;
  ReadFailure failure;
  ASSERT_TRUE(engine::ReadPlainFile(link, kBound, out, failure)) << failure.message;
  EXPECT_EQ(out, "held");
  // The last argument turns link following off. The link itself is then judged, although its
  // target is a plain file that was read just above.
  EXPECT_FALSE(engine::ReadPlainFile(link, kBound, out, failure, false));
  EXPECT_EQ(failure.kind, FileKind::Link);
  EXPECT_EQ(failure.message, "cannot read '" + link.string() + "': it is a symbolic link, not a "
                                                               "plain file");
  EXPECT_EQ(engine::KindOfPath(link, false), FileKind::Link);
}

TEST(FileRead, TheStartOfAFileIsItsFirstBytes) {
  TempDir dir;
  const fs::path file = dir.path() / "file";
  // Twenty 'h' and then 1 MiB of 'x': the first 16 bytes are all 'h', and the great length is no
  // reason to refuse when just the start is wanted.
  WriteBytes(file, std::string(20, 'h') + std::string(1 << 20, 'x'));
  std::string out;
  ReadFailure failure;
  ASSERT_TRUE(engine::ReadFileStart(file, 16, out, failure)) << failure.message;
  EXPECT_EQ(out, std::string(16, 'h'));
  // A file shorter than the 16 bytes asked for is a success that gives what there is.
  WriteBytes(file, "short");
  ASSERT_TRUE(engine::ReadFileStart(file, 16, out, failure)) << failure.message;
  EXPECT_EQ(out, "short");
}

// Standard input is usually a pipe: read, but never past the bound.
TEST(FileRead, ADescriptorIsReadUpToTheBound) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string sent(100, 'p');
  // 100 bytes fit in a pipe's buffer, so this write finishes although nobody is reading yet.
  ASSERT_EQ(::write(fds[1], sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
  ::close(fds[1]);
  std::string out;
  ReadFailure failure;
  // A pipe has no length to look up beforehand, so passing 64 bytes is found out while reading.
  // The "-" is the name the message shows.
  EXPECT_FALSE(engine::ReadBoundedFd(fds[0], "-", kBound, out, failure));
  EXPECT_EQ(failure.why, ReadFailure::Why::TooLarge);
  EXPECT_EQ(failure.message, "cannot read '-': it is larger than 64 bytes, more than a test file "
                             "can be");
  ::close(fds[0]);
}

}  // namespace
