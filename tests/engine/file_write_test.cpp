// The one whole-file write: owner-only, never through a link planted where
// its temporary file goes, never over something that is not a plain file,
// and on a failure the old file is all there is.
#include "engine/file_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "common/store_files.h"

namespace {

namespace fs = std::filesystem;
using store_files::ReadBytes;
using store_files::TempDir;
using store_files::WriteBytes;

// Sets up what stands at the target path, or at that path plus ".part", calls
// engine::WriteFileWhole and then looks at what is on the disk. The ".part" neighbour is where the
// new bytes go first, so an obstacle there must stop the write before the target is touched. Mode
// keeps the nine permission bits and drops the file type, so its result can be compared with 0600.
unsigned Mode(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 0777;
}

}  // namespace

TEST(FileWrite, ReplacesTheFileWholeOwnerOnlyWhateverTheUmask) {
  TempDir d;
  const fs::path file = d.path() / "f.txt";
  WriteBytes(file, "old");
  ::chmod(file.c_str(), 0644);
  // With a umask of 0 nothing is masked out, and the old file was 0644, so 0600 can come only from
  // the writer. The umask belongs to the whole process and is put back before the ASSERT, which
  // may leave the test.
  const mode_t was = ::umask(0);
  std::string error;
  const bool ok = engine::WriteFileWhole(file.string(), "new bytes", error);
  ::umask(was);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(ReadBytes(file), "new bytes");
  EXPECT_EQ(Mode(file), 0600u);
  EXPECT_FALSE(fs::exists(file.string() + ".part"));
}

TEST(FileWrite, ALinkPlantedAtTheTemporaryFileIsNotFollowed) {
  TempDir d;
  const fs::path file = d.path() / "f.txt", victim = d.path() / "victim.txt";
  WriteBytes(victim, "keep me");
  fs::create_symlink(victim, file.string() + ".part");
  std::string error;
  int code = 0;
  EXPECT_FALSE(engine::WriteFileWhole(file.string(), "new", error, &code));
  // ELOOP is what an open that refuses links reports when the last name is one.
  EXPECT_EQ(code, ELOOP) << error;
  EXPECT_EQ(ReadBytes(victim), "keep me");
  EXPECT_FALSE(fs::exists(file));
}

TEST(FileWrite, WhatIsNoPlainFileIsLeftAloneAndALinkIsReplacedNotItsTarget) {
  TempDir d;
  const fs::path fifo = d.path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string error;
  int code = 0;
  EXPECT_FALSE(engine::WriteFileWhole(fifo.string(), "x", error, &code));
  EXPECT_EQ(code, EINVAL);
  EXPECT_NE(error.find("not a plain file"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_fifo(fifo)) << "the pipe is still there";
  // The refusal leaves no temporary file behind.
  EXPECT_FALSE(fs::exists(fifo.string() + ".part"));

  const fs::path folder = d.path() / "folder";
  fs::create_directory(folder);
  EXPECT_FALSE(engine::WriteFileWhole(folder.string(), "x", error, &code));
  EXPECT_TRUE(fs::is_directory(folder));

  const fs::path target = d.path() / "target.txt", link = d.path() / "link.txt";
  WriteBytes(target, "target");
  fs::create_symlink(target, link);
  ASSERT_TRUE(engine::WriteFileWhole(link.string(), "new", error)) << error;
  // The name now holds a plain file of its own, and the old target keeps its bytes.
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_EQ(ReadBytes(link), "new");
  EXPECT_EQ(ReadBytes(target), "target");
}

TEST(FileWrite, AFailedWriteLeavesTheOldFileAndSaysWhy) {
  TempDir d;
  const fs::path file = d.path() / "f.txt";
  WriteBytes(file, "old");
  fs::create_directory(file.string() + ".part");  // blocks the write even for root
  std::string error;
  int code = 0;
  EXPECT_FALSE(engine::WriteFileWhole(file.string(), "new", error, &code));
  EXPECT_EQ(code, EISDIR);
  // The message names the path that blocked the write, not the target.
  EXPECT_NE(error.find(file.string() + ".part"), std::string::npos) << error;
  EXPECT_EQ(ReadBytes(file), "old");
}
