// The front end's preferences file: values survive a restart, odd lines
// survive a save, and a folder that cannot be written loses nothing in memory.
#include "session/prefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/log.h"
#include "session/player_prefs.h"

namespace fs = std::filesystem;
using session::Prefs;

namespace {
struct TempDir {
  fs::path dir;
  TempDir() {
    char tmpl[] = "/tmp/dragbike-prefs-XXXXXX";
    dir = ::mkdtemp(tmpl);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string File() const { return (dir / "frontend.cfg").string(); }
};
std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

TEST(sessionPrefs, ValuesSurviveARestartInAnOwnerOnlyFile) {
  TempDir t;
  int saves = 0;
  {
    Prefs p(t.File());
    EXPECT_EQ(p.GetInt("sound", 1), 1);  // fresh: defaults
    p.SetOnSaved([&] { ++saves; });
    p.SetInt("sound", 0);
    p.SetFloat("volume", 0.25f);
    p.SetFloat("volume", std::numeric_limits<float>::infinity());  // ignored
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(saves, 1);
    p.SetInt("sound", 0);  // no change: nothing to write
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(saves, 1);
  }
  struct stat st {};
  ASSERT_EQ(::stat(t.File().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(fs::exists(t.File() + ".part"));
  Prefs again(t.File());
  EXPECT_EQ(again.GetInt("sound", 1), 0);
  EXPECT_FLOAT_EQ(again.GetFloat("volume", 1.f), 0.25f);
}

TEST(sessionPrefs, OddLinesAreReportedOnceAndWrittenBackAsTheyWere) {
  TempDir t;
  {
    std::ofstream out(t.File());
    out << "volume=loud\nnot a pair\nguide=1\n=3\nsound=99999999999\n";
  }
  engine::CaptureLog log;
  Prefs p(t.File(), &log);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("line 2"), std::string::npos) << log.lines[0];
  EXPECT_FLOAT_EQ(p.GetFloat("volume", 0.5f), 0.5f);  // unreadable value: default
  EXPECT_EQ(p.GetInt("sound", 1), 1);                 // out of int range: default
  EXPECT_EQ(p.GetInt("guide", 0), 1);
  p.SetInt("guide", 2);
  ASSERT_TRUE(p.Save());
  std::string text = Read(t.File());
  EXPECT_NE(text.find("not a pair\n"), std::string::npos) << text;
  EXPECT_NE(text.find("=3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("guide=2\n"), std::string::npos) << text;
  EXPECT_NE(text.find("volume=loud\n"), std::string::npos) << text;
}

TEST(sessionPrefs, AFolderThatCannotBeWrittenKeepsTheValuesInMemory) {
  TempDir t;
  engine::CaptureLog log;
  Prefs p(t.File(), &log);
  fs::create_directory(t.File() + ".part");  // blocks the write even for root
  p.SetInt("sound", 0);
  EXPECT_FALSE(p.Save());
  EXPECT_FALSE(p.Save());
  EXPECT_EQ(log.lines.size(), 1u);  // said once, not every frame
  EXPECT_EQ(p.GetInt("sound", 1), 0);
  EXPECT_TRUE(p.dirty());
}

// The front end saves when a save is due, once a frame: after a failed write
// it waits for the next change instead of building and writing the file again
// every frame, and writes everything once the folder takes it.
TEST(sessionPrefs, AFailedWriteIsRetriedOnTheNextChangeNotEveryFrame) {
  TempDir t;
  engine::CaptureLog log;
  Prefs p(t.File(), &log);
  EXPECT_FALSE(p.saveDue()) << "nothing changed";
  const std::string block = t.File() + ".part";
  fs::create_directory(block);
  p.SetInt("sound", 0);
  EXPECT_TRUE(p.saveDue());
  EXPECT_FALSE(p.Save());
  EXPECT_FALSE(p.saveDue()) << "the same write would fail again";
  p.SetInt("sound", 0);
  EXPECT_FALSE(p.saveDue()) << "setting the same value is no change";
  fs::remove(block);
  p.SetFloat("volume", 0.5f);
  ASSERT_TRUE(p.saveDue());
  ASSERT_TRUE(p.Save());
  EXPECT_FALSE(p.saveDue());
  Prefs again(t.File());
  EXPECT_EQ(again.GetInt("sound", 1), 0) << "the change that failed is written with the later one";
  EXPECT_FLOAT_EQ(again.GetFloat("volume", 1.f), 0.5f);
}

// The player's settings read back as written; a value that is not 0 or 1
// (the quality: 0 to 2) in a hand-edited file leaves that one setting at its
// default.
TEST(sessionPrefs, PlayerSettingsComeBackAndBadValuesReadAsTheDefault) {
  TempDir t;
  const engine::PlayerOptions changed{.mph = true, .feet = true, .mirrored = true, .ghost = false,
                                      .quality = engine::RenderQuality::kFast};
  {
    Prefs p(t.File());
    EXPECT_EQ(session::ReadPlayerOptions(p), engine::PlayerOptions{}) << "fresh: defaults";
    session::WritePlayerOptions(p, changed);
    ASSERT_TRUE(p.Save());
  }
  EXPECT_EQ(session::ReadPlayerOptions(Prefs(t.File())), changed);
  struct Case {
    const char* file;
    engine::PlayerOptions read;
  } cases[] = {
      {"mph=2\nfeet=yes\nmirrored=1\nghost=0\n", {false, false, true, false}},
      {"mph=1\nfeet=-1\nghost=1.0\n", {true, false, false, true}},
      {"mirrored=\nghost=\n", {}},
      {"quality=1\n", {.quality = engine::RenderQuality::kSharp}},
      {"quality=3\nmph=1\n", {.mph = true}},
      {"quality=-1\n", {}},
      {"quality=fast\n", {}},
  };
  for (const Case& c : cases) {
    std::ofstream(t.File(), std::ios::trunc) << c.file;
    EXPECT_EQ(session::ReadPlayerOptions(Prefs(t.File())), c.read) << c.file;
  }
}
