// Recordings: the file format (round trip, refusal of damaged and foreign
// files) and recording a scene mid-session, then playing it back exactly.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "common/game_fixture.h"
#include "engine/game_object.h"
#include "engine/replay.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace {

using engine::Replay;
using engine::ReplayEvent;

// Tests recordings from two sides. The file tests encode Sample, change its bytes or fields and
// check what DecodeReplay takes, refuses and says; some seal the changed text again, so that the
// change gets past the checksum to the check behind it. The scene tests run headless games: a
// Recorder takes down what one game is given, and a ReplayPlayer feeds it to another, whose log
// must be the same. That log goes through gLog, set before a scene loads. Bits shows a float's raw
// bits, so -0 and 0 differ.
std::uint32_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Holds values that a careless text format would lose: the largest 64-bit seed, a time with nine
// decimals, the smallest int, a negative zero and the smallest denormal float.
Replay Sample() {
  Replay r;
  r.seed = 18446744073709551615ull;
  r.random = {0x0123456789abcdefull, 0xfedcba9876543211ull};
  r.tick = 1.0 / 60;
  r.clock = {37.25, 41.125000001, 4935, 0.03125f};
  r.decimalSeparator = ',';
  r.spaceHeld = true;
  r.options = {true, false, true, false};
  r.scene = "2k";
  // The smallest int is written as a subtraction because 2147483648 does not fit an int, so a
  // minus sign before it would act on a wider type.
  engine::StoredValue a{"ADcount", engine::StoredValue::Kind::Int, -2147483647 - 1, 0};
  engine::StoredValue b{"DragTool1", engine::StoredValue::Kind::Float, 0, -0.0f};
  engine::StoredValue c{"Key with spaces", engine::StoredValue::Kind::Float, 0,
                        std::numeric_limits<float>::denorm_min()};
  // The keys must be in ascending order, as the decoder refuses a store that is not sorted.
  r.store = {a, b, c};
  // Events go by rising tick and may share one. An event carries the number of the tick it comes
  // before, so input after the last of the 300 ticks has the number 301 and is still valid.
  r.events = {{1, ReplayEvent::Kind::Press, 57, "clutch", 0},
              {1, ReplayEvent::Kind::KeyDown, -1, "", 0},
              {300, ReplayEvent::Kind::Set, 12, "tuning slider", 0.1f},
              {301, ReplayEvent::Kind::Release, 57, "clutch", 0},
              {301, ReplayEvent::Kind::KeyUp, -1, "", 0},
              {301, ReplayEvent::Kind::AdvertShown, -1, "", 0},
              {301, ReplayEvent::Kind::AdvertClosed, -1, "", 0}};
  r.ticks = 300;
  return r;
}

// Uses EXPECT because ASSERT returns without a value and cannot stand in a function that returns a
// string.
std::string Encoded(const Replay& r) {
  std::string bytes, error;
  EXPECT_TRUE(engine::EncodeReplay(r, bytes, error)) << error;
  return bytes;
}

TEST(ReplayFile, RoundTripKeepsEveryValueExactly) {
  const Replay in = Sample();
  Replay out;
  std::string error;
  ASSERT_TRUE(engine::DecodeReplay(Encoded(in), out, error)) << error;
  EXPECT_EQ(out.seed, in.seed);
  EXPECT_EQ(out.random.state, in.random.state);
  EXPECT_EQ(out.random.inc, in.random.inc);
  // Compared with == and not within a tolerance: a playback that starts from a slightly different
  // time would drift from the recording.
  EXPECT_EQ(out.tick, in.tick);
  EXPECT_EQ(out.clock.time, in.clock.time);
  EXPECT_EQ(out.clock.unscaledTime, in.clock.unscaledTime);
  EXPECT_EQ(out.clock.frames, in.clock.frames);
  EXPECT_EQ(out.clock.scale, in.clock.scale);
  EXPECT_EQ(out.decimalSeparator, ',');
  EXPECT_TRUE(out.spaceHeld);
  EXPECT_EQ(out.options, in.options);
  EXPECT_EQ(out.scene, "2k");
  ASSERT_EQ(out.store.size(), in.store.size());
  for (size_t i = 0; i < in.store.size(); ++i) {
    EXPECT_EQ(out.store[i].key, in.store[i].key);
    EXPECT_EQ(out.store[i].kind, in.store[i].kind);
    EXPECT_EQ(out.store[i].i, in.store[i].i);
    EXPECT_EQ(Bits(out.store[i].f), Bits(in.store[i].f)) << in.store[i].key;  // -0 and denormals
  }
  EXPECT_EQ(out.events, in.events);
  EXPECT_EQ(out.ticks, 300);
}

// Sealed as the writer seals: a CRC-32 line after the body.
std::string Sealed(std::string body) {
  // "crc ", eight hex digits, the line feed and the closing zero make 14 characters, so 16 are
  // enough.
  char line[16];
  std::snprintf(line, sizeof line, "crc %08x\n", engine::ReplayChecksum(body));
  return body + line;
}

// Searches from the end, so an earlier "crc " in the text would not be taken for the seal. The
// line feed before the seal stays in the body.
std::string Body(const std::string& file) { return file.substr(0, file.rfind("crc ")); }

// Recordings written before the player's options were kept have no options
// line: they still play, with the defaults.
TEST(ReplayFile, ARecordingWithoutTheOptionsLineReadsWithTheDefaults) {
  std::string body = Body(Encoded(Sample()));
  const std::size_t at = body.find("options ");
  ASSERT_NE(at, std::string::npos);
  // Takes the line out together with its line feed; a leftover empty line would be another change
  // to the format.
  body.erase(at, body.find('\n', at) + 1 - at);
  Replay out;
  std::string error;
  ASSERT_TRUE(engine::DecodeReplay(Sealed(body), out, error)) << error;
  EXPECT_EQ(out.options, engine::PlayerOptions{});
  EXPECT_EQ(out.scene, "2k");
  EXPECT_EQ(out.events, Sample().events);
}

// Resealed by anyone, a file is still only what the game could have written:
// each count, clock and length past it is refused at once, by its line.
TEST(ReplayFile, WhatTheGameNeverRecordsIsRefusedByItsLine) {
  const std::string body = Body(Encoded(Sample()));
  // Swaps one line for another and seals the result, so the checksum passes and the line itself is
  // judged. The line feed before the word and the space after it keep "tick" from matching "ticks"
  // or a word inside a line. The first line of the file cannot be reached this way.
  auto with = [&](const std::string& word, const std::string& line) {
    std::string b = body;
    const std::size_t at = b.find("\n" + word + " ") + 1;
    b.replace(at, b.find('\n', at) - at, line);
    return Sealed(b);
  };
  auto lineOf = [&](const std::string& word) {
    const std::size_t at = body.find("\n" + word + " ") + 1;
    return "line " + std::to_string(1 + std::count(body.begin(), body.begin() + at, '\n')) + ": ";
  };
  // Pairs sit on either side of a limit. At Sample's tick of 1/60 s, 4320000 ticks are 72000
  // seconds, or 20 hours, and one more is refused. Clock and tick values are raw bits in hex, so
  // adding one to the last digit gives the next double: the tick ending in 9a is read and the one
  // ending in 9b is not.
  struct Case {
    std::string word, line;
    bool read;
  } cases[] = {
      {"ticks", "ticks 4320000", true},
      {"ticks", "ticks 4320001", false},
      {"ticks", "ticks 4000000000", false},
      {"ticks", "ticks 1000000000000", false},
      {"events", "events 1000001", false},
      {"events", "events 999999999999", false},
      {"store", "store 100001", false},
      {"clock", "clock 4197d78400000000 4197d78400000000 100000000000 3f800000", true},  // 1e8 s
      {"clock", "clock 4197d78400000001 0000000000000000 0 3f800000", false},
      {"clock", "clock 0000000000000000 0000000000000000 100000000001 3f800000", false},
      {"tick", "tick 3fb999999999999a", true},   // 0.1 s
      {"tick", "tick 3fb999999999999b", false},
      {"options", "options 1 1 1 2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Replay out;
    std::string error;
    const std::string file = with(c.word, c.line);
    EXPECT_EQ(engine::DecodeReplay(file, out, error), c.read) << error;
    if (!c.read) {
      // Searching backwards from position 0 can match only at the very start, so this asks whether
      // the error begins with the right line number.
      EXPECT_EQ(error.rfind(lineOf(c.word), 0), 0u) << error;
    }
  }
  // Nor is a file past the largest a recording can be decoded at all.
  Replay out;
  std::string error;
  // One byte too many. The content is no recording either, so the message shows that the size is
  // judged first.
  EXPECT_FALSE(engine::DecodeReplay(std::string(Replay::kMaxBytes + 1, 'x'), out, error));
  EXPECT_NE(error.find("larger than 32 MiB"), std::string::npos) << error;
}

TEST(ReplayFile, SavedFileIsOwnerOnlyAndReadsBack) {
  // A writable array and not a pointer to a literal, because mkdtemp writes the name it picks over
  // the X characters.
  char dir[] = "/tmp/dragbike-replay-XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/race.replay";
  const mode_t old = ::umask(0);  // the file must not depend on the caller's umask
  std::string error;
  // The result is kept so that the umask can be put back before the ASSERT, which may leave the
  // test.
  const bool saved = engine::SaveReplay(path, Sample(), error);
  ::umask(old);
  ASSERT_TRUE(saved) << error;
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  Replay back;
  EXPECT_TRUE(engine::LoadReplay(path, back, error)) << error;
  EXPECT_EQ(back.events, Sample().events);
  // rmdir removes an empty folder only, so the file has to go first.
  std::remove(path.c_str());
  ::rmdir(dir);
}

TEST(ReplayFile, EveryChangedByteIsRefused) {
  const std::string good = Encoded(Sample());
  for (size_t i = 0; i < good.size(); ++i) {
    // One flip changes the lowest bit, the other the case of a letter. In the checksum line the
    // second turns a hex letter into its capital, which has the same value and must be refused all
    // the same.
    for (char flip : {'\x01', '\x20'}) {
      std::string bad = good;
      bad[i] = static_cast<char>(bad[i] ^ flip);
      Replay out;
      std::string error;
      EXPECT_FALSE(engine::DecodeReplay(bad, out, error)) << "byte " << i;
      EXPECT_FALSE(error.empty());
    }
  }
}

TEST(ReplayFile, RefusalsNameWhatIsWrong) {
  const std::string good = Encoded(Sample());
  std::string otherVersion = good;
  // The file is not sealed again, so its checksum is now wrong as well. The message expected below
  // needs the version to be judged first, or a recording of another version would be called
  // damaged.
  otherVersion.replace(otherVersion.find(" 1\n"), 3, " 7\n");
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"another format version", otherVersion, "format version 7; this build reads version 1"},
      {"cut off", good.substr(0, good.size() / 2), "checksum line is missing"},
      {"edited", std::string(good).replace(good.find("clutch"), 6, "clutcH"),
       "checksum does not match"},
      {"something else", "PNG\x89 not a replay\n", "not a dragbike replay"},
      {"empty", "", "not a dragbike replay"},
  };
  for (const Case& c : cases) {
    Replay out;
    std::string error;
    EXPECT_FALSE(engine::DecodeReplay(c.bytes, out, error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
}

TEST(ReplayFile, WellSealedButMalformedContentNamesItsLine) {
  Replay backwards = Sample();
  std::swap(backwards.events[0], backwards.events[2]);  // ticks 300, then 1
  Replay unsorted = Sample();
  // Puts "DragTool1" before "ADcount", which breaks the order of the keys.
  std::swap(unsorted.store[0], unsorted.store[1]);
  Replay late = Sample();
  late.events.push_back({400, ReplayEvent::Kind::Press, 1, "x", 0});  // after the last tick
  Replay lineBreak = Sample();
  lineBreak.events[0].control = "two\nlines";
  // A clock or tick the game never reaches: played back, a tick would not move
  // the time (or overflow the frame count) and the replay would never end.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Nine copies with one bad field or pair in each, so that no check can hide behind another.
  std::vector<Replay> clocks(9, Sample());
  clocks[0].clock.time = nan;
  clocks[1].clock.unscaledTime = inf;
  clocks[2].clock.time = -1;
  // Doubles near 1e16 lie 2 apart, so adding 1/60 gives 1e16 again and the time would stand still.
  clocks[3].clock.time = clocks[3].clock.unscaledTime = 1e16;
  clocks[4].clock.frames = std::numeric_limits<long long>::max();
  clocks[5].clock.scale = std::numeric_limits<float>::quiet_NaN();
  clocks[6].clock.scale = -1;
  // Above zero, yet far too small to move a clock that stands at 37.25.
  clocks[7].tick = 1e-300;
  clocks[8].ticks = std::numeric_limits<std::int64_t>::max();
  std::vector<const Replay*> bad{&backwards, &unsorted, &late};
  // Takes the address of the vector's own elements, hence the reference in the loop; clocks must
  // not grow after this.
  for (const Replay& r : clocks) bad.push_back(&r);
  for (const Replay* r : bad) {
    Replay out;
    std::string error;
    // These encode without complaint, so it is the reader that has to refuse them.
    EXPECT_FALSE(engine::DecodeReplay(Encoded(*r), out, error)) << r - clocks.data();
    EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
  }
  std::string bytes, error;
  // A line feed inside a name would split its line in the file, so this one is stopped at writing
  // and never reaches the reader.
  EXPECT_FALSE(engine::EncodeReplay(lineBreak, bytes, error));
  EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
}

// A scene whose every step depends on the generator, the clock, the store and
// its two controls: a replay that missed any of them would log differently.
std::vector<std::string>* gLog = nullptr;

struct Witness : engine::Component {
  void Start() override { Note("start"); }
  void Update() override {
    if (input().GetKeyDown(engine::Key::Space)) Note("space");
    // Draws on each update, logged or not, so the generator moves with every tick and a playback
    // with one tick too many or too few falls out of step.
    if (random().Range(0, 9) == 0) Note("draw");
  }
  // The line holds the frame, the time, the stored count and a new random number. Since that
  // number is itself a draw, a note that is missing or extra shifts the draws that follow it.
  void Note(const std::string& what) {
    gLog->push_back(what + " f" + std::to_string(time().frameCount()) + " t" +
                    std::to_string(time().time()) + " s" +
                    std::to_string(store().GetInt("Count")) + " r" +
                    std::to_string(random().Range(0, 1000)));
  }
};

// The order of creation matters: recorded events name an object by number and name, and a test
// below relies on "go button" being object 1.
void BuildWitnessScene(engine::Scene& s) {
  auto& w = s.CreateObject("Witness").AddComponent<Witness>();
  auto& button = s.CreateObject("go button").AddComponent<engine::Button>();
  // The callback refers to the component that the scene holds, not to a local of this function, so
  // it stays valid after the return. It hangs on the release, so a press alone logs nothing.
  button.onRelease.push_back([&w] {
    w.store().SetInt("Count", w.store().GetInt("Count") + 1);
    w.Note("go");
  });
  auto& slider = s.CreateObject("level").AddComponent<engine::Slider>();
  slider.onValueChanged.push_back([&w](float v) { w.Note("level " + std::to_string(v)); });
}

TEST(ReplayRecording, SceneRecordedMidSessionPlaysBackExactly) {
  std::vector<std::string> played, replayed;
  std::vector<Replay> finished;
  // The recorder is given a scene name, which is why the menu loaded first is not recorded and the
  // witness scene is.
  engine::Recorder recorder("witness");
  // Copies the recording into a vector declared outside the block, so it outlives the game that
  // made it.
  recorder.onFinished = [&](const Replay& r) { finished.push_back(r); };
  {
    gLog = &played;
    testing_support::HeadlessGame h(99);
    h.game.SetRecorder(&recorder);
    h.game.RegisterScene("witness", BuildWitnessScene);
    h.Load("menu", [](engine::Scene& s) { s.CreateObject("nothing"); });
    // The count of 4, the half time scale and the 37 ticks are all in place before the scene
    // begins, so the recording has to carry them as its starting state.
    h.store.SetInt("Count", 4);
    h.game.time().setTimeScale(0.5f);
    h.Ticks(37);
    // These draws move the generator away from where the seed and the ticks would leave it, so
    // restoring the seed alone would not be enough.
    for (int i = 0; i < 50; ++i) h.game.random().NextU32();  // the menu's own draws
    EXPECT_FALSE(recorder.recording());
    h.game.LoadScene("witness");
    EXPECT_TRUE(recorder.recording());
    auto* go = h.scene().Find("go button");
    auto* level = h.scene().Find("level");
    for (int t = 0; t < 200; ++t) {
      // Presses come at t = 3, 20, 37 and so on, with the release two ticks later. The first is
      // queued when three ticks have run, hence the tick number 4 expected below.
      if (t % 17 == 3) h.game.PressControl(*go);
      if (t % 17 == 5) h.game.ReleaseControl(*go);
      if (t == 60) h.game.SetSlider(*level, 0.625f);
      if (t == 90) h.game.input().SetKey(engine::Key::Space, true);
      if (t == 95) h.game.input().SetKey(engine::Key::Space, false);
      h.game.Tick();
    }
    h.game.LoadScene("menu");  // leaving the scene ends the recording
    // Has to be an ASSERT, as finished[0] is read after the block.
    ASSERT_EQ(finished.size(), 1u);
    h.game.SetRecorder(nullptr);
  }
  const Replay& r = finished[0];
  EXPECT_EQ(r.ticks, 200);
  // The frames that ran in the menu before the recorded scene began, not those of the recording.
  EXPECT_EQ(r.clock.frames, 37);
  EXPECT_EQ(r.seed, 99u);
  ASSERT_FALSE(r.events.empty());
  EXPECT_EQ(r.events.front().tick, 4);  // queued before the 4th tick of the scene

  // Through the file, into a game that has seen none of the session.
  std::string bytes, error;
  ASSERT_TRUE(engine::EncodeReplay(r, bytes, error)) << error;
  Replay back;
  ASSERT_TRUE(engine::DecodeReplay(bytes, back, error)) << error;
  {
    gLog = &replayed;
    // Another seed and an empty past: if Restore missed something, the log would show it.
    testing_support::HeadlessGame h(12345);
    h.game.RegisterScene("witness", BuildWitnessScene);
    engine::ReplayPlayer player(back);
    // Must come before LoadScene, because Start already logs the time, the count and a draw.
    engine::ReplayPlayer::Restore(back, h.game);
    h.game.LoadScene("witness");
    for (std::int64_t t = 0; t < back.ticks; ++t) {
      // Before hands over the input due for the coming tick, so it has to be called ahead of each
      // Tick, in the order of the recording.
      ASSERT_TRUE(player.Before(h.game, error)) << error;
      h.game.Tick();
    }
    EXPECT_TRUE(player.Done());
  }
  gLog = nullptr;
  // Two empty logs would be equal as well, so the session must have left a fair number of notes.
  EXPECT_GT(played.size(), 20u);
  EXPECT_EQ(replayed, played);
}

TEST(ReplayRecording, PlaybackRefusesASceneThatNoLongerMatches) {
  Replay r;
  r.scene = "witness";
  r.ticks = 5;
  // The event is due at tick 2, so the first Before below succeeds and the second meets the wrong
  // name. A number that fits is not enough: the name has to match too.
  r.events = {{2, ReplayEvent::Kind::Press, 1, "stop button", 0}};  // object 1 is "go button"
  // Declared ahead of the game, so the log is still there while the game is taken down.
  std::vector<std::string> log;
  gLog = &log;
  testing_support::HeadlessGame h;
  h.game.RegisterScene("witness", BuildWitnessScene);
  engine::ReplayPlayer player(r);
  engine::ReplayPlayer::Restore(r, h.game);
  h.game.LoadScene("witness");
  std::string error;
  EXPECT_TRUE(player.Before(h.game, error));
  h.game.Tick();
  EXPECT_FALSE(player.Before(h.game, error));
  EXPECT_NE(error.find("'stop button'"), std::string::npos) << error;
  gLog = nullptr;
}

// The recorder keeps within what the reader takes: a scene left open past
// the longest run, or fed more events than a recording holds, is recorded up
// to there and the recording still saves and reads.
TEST(ReplayRecording, ARecordingEndsAtTheReadersLimits) {
  // In the first case the press before tick 2 is kept and the ticks stop at the limit. In the
  // second, the presses before tick 2 are one more than a recording holds, so it ends after tick 1
  // and drops what was queued for the unfinished tick: one tick and no events.
  struct Case {
    const char* what;
    std::int64_t ticks;     // ticks the scene runs
    std::size_t presses;    // presses queued before its second tick
    std::int64_t kept;      // ticks the recording holds
    std::size_t keptEvents;
  } cases[] = {
      {"a scene left open past the longest run", Replay::kMaxTicks + 50, 1, Replay::kMaxTicks,
       1},
      {"more events than a recording holds", 3, Replay::kMaxEvents + 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::HeadlessGame h;
    engine::Recorder recorder;
    std::vector<Replay> finished;
    recorder.onFinished = [&](const Replay& r) { finished.push_back(r); };
    h.game.SetRecorder(&recorder);
    engine::Scene& scene = h.Load("open", [](engine::Scene& s) {
      s.CreateObject("go button").AddComponent<engine::Button>();
    });
    h.game.Tick();
    engine::GameObject& button = *scene.Find("go button");
    for (std::size_t i = 0; i < c.presses; ++i) h.game.PressControl(button);
    // Starts at 1 because one tick has already run above, which makes c.ticks in total.
    for (std::int64_t t = 1; t < c.ticks; ++t) h.game.Tick();
    h.game.PressControl(button);  // past the limit: not recorded
    // The scene is never left here, so the recording is finished by hand. It must be delivered
    // exactly once, although its limit was reached earlier.
    recorder.Finish(h.game);
    h.game.SetRecorder(nullptr);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].ticks, c.kept);
    EXPECT_EQ(finished[0].events.size(), c.keptEvents);
    char dir[] = "/tmp/dragbike-replay-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/long.replay";
    std::string error;
    EXPECT_TRUE(engine::SaveReplay(path, finished[0], error)) << error;
    Replay back;
    // Goes through the real file and the real reader, so the limits of the two sides are compared
    // and not just the recorder's own count.
    EXPECT_TRUE(engine::LoadReplay(path, back, error)) << error;
    EXPECT_EQ(back.ticks, c.kept);
    std::remove(path.c_str());
    ::rmdir(dir);
  }
}

}  // namespace
