#include "server/verifier.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "data/Keys.h"
#include "data/Pelnox.h"
#include "engine/game.h"
#include "engine/log.h"
#include "engine/replay.h"
#include "engine/scene.h"
#include "engine/settings_store.h"
#include "race/GameConTroller.h"
#include "race/TimeSlip.h"
#include "scenes/scenes.h"
#include "server/crypto.h"
#include "session/playback_game.h"
#include "session/session.h"

namespace server {
namespace {

constexpr char kRaceScene[] = "2k";
constexpr int kSolo = 1;                          // "SingleMode"
constexpr std::int64_t kTailTicks = 180;          // 1.5 s kept past the line, for the ghost
constexpr double kClockSlack = 1e-9;              // s of rounding a stepped clock may carry

Verdict Refuse(int status, std::string why) {
  Verdict v;
  v.status = status;
  v.error = std::move(why);
  return v;
}

const engine::StoredValue* Find(const engine::Replay& r, std::string_view key) {
  for (const auto& e : r.store)
    if (e.key == key) return &e;
  return nullptr;
}

// A key never written reads 0 in the race, as on a fresh installation that
// never opened the garage; one of the other kind no game writes.
bool IntOf(const engine::Replay& r, const char* key, int& out) {
  const engine::StoredValue* e = Find(r, key);
  if (e && e->kind != engine::StoredValue::Kind::Int) return false;
  out = e ? e->i : 0;
  return true;
}

// A clock a game stepped by its tick from 0 could show at a scene load: at
// full speed, and as many ticks in as its time says.
bool SteppedClock(const engine::Time::State& c) {
  if (c.scale != 1.0f || c.frames < 0 || !std::isfinite(c.time) || !std::isfinite(c.unscaledTime))
    return false;
  const double expected = static_cast<double>(c.frames) * engine::Time::kDefaultTick;
  const double slack = kClockSlack * static_cast<double>(c.frames + 1);
  return std::fabs(c.unscaledTime - expected) <= slack && c.time >= -slack &&
         c.time <= c.unscaledTime + slack;
}

// The store a fresh game would race this board with: the menus' choices and
// the catalogue's numbers, nothing else.
std::vector<engine::StoredValue> CanonicalStore(int cls, int bike, int distance,
                                                const std::vector<float>& tools) {
  engine::MemorySettingsStore s;
  s.SetInt(Keys::HePlayer, cls);
  s.SetInt(Keys::XeDangChonOf(cls), bike);
  Pelnox::SetDragBikeOfClass(s, cls, 1, bike);
  s.SetInt(Keys::HeAI, 0);
  s.SetInt(Keys::XeDangChonAIOf(0), 0);
  Pelnox::SetDragBikeOfClass(s, 0, 0, 0);
  s.SetInt(Keys::SingleMode, kSolo);
  s.SetInt(Keys::DuongChay, distance);
  for (int g = 1; g <= 6; ++g) s.SetFloat(Keys::DragToolOf(g), tools[static_cast<std::size_t>(g - 1)]);
  return s.Entries();
}

bool SameValue(const engine::StoredValue& a, const engine::StoredValue& b) {
  if (a.kind != b.kind) return false;
  return a.kind == engine::StoredValue::Kind::Int
             ? a.i == b.i
             : std::bit_cast<std::uint32_t>(a.f) == std::bit_cast<std::uint32_t>(b.f);
}

// The events with their ticks counted from the clutch's release, as one line
// each: two runs that differ only in when they started look the same.
std::string EventShape(const std::vector<engine::ReplayEvent>& events) {
  std::int64_t launch = 0;
  for (const auto& e : events)
    if (e.kind == engine::ReplayEvent::Kind::Release && e.control == "clutch") {
      launch = e.tick;
      break;
    }
  std::string s;
  for (const auto& e : events) {
    s += std::to_string(e.tick - launch);
    s += ' ';
    s += std::to_string(static_cast<int>(e.kind));
    s += ' ';
    s += e.control;
    s += ' ';
    s += std::to_string(std::bit_cast<std::uint32_t>(e.value));
    s += '\n';
  }
  return Sha256Hex(s).substr(0, 32);
}

struct Raced {
  SlipCard slip;
  bool far = false;
  bool finished = false;
  int countdown = 0;       // steps drawn when the clutch went down
  std::int64_t ticks = 0;  // ran, to the line and the tail after it
};

// Plays the canonical recording in a fresh game until the line and a tail
// past it. False with why when its events do not fit the scene.
bool Race(const engine::Replay& replay, Raced& out, std::string& error) {
  engine::NullLog log;
  // Its adverts played back: one met on the way out keeps the scene, and so
  // the ghost's tail, as it was.
  session::PlaybackGame playback(replay, log, RegisterGameScenes);
  engine::Game& game = playback.game;
  session::RecordingInput& recording = playback.input;
  playback.LoadScene();
  const int loads = game.sceneLoads();
  const TimeSlip* slip = game.scene() ? game.scene()->FindComponent<TimeSlip>() : nullptr;
  const GameConTroller* race = game.scene() ? game.scene()->FindComponent<GameConTroller>() : nullptr;
  if (!slip || !race) {
    game.Shutdown();
    error = "not a race recording";
    return false;
  }
  std::int64_t finishedAt = -1;
  bool left = false;
  session::Session steps(game);
  steps.AddInput(recording);
  session::ObserverFunction measure([&](engine::Game& g) {
    if (g.sceneLoads() != loads) {  // left or restarted: the first race is the run
      left = true;
      return;
    }
    out.ticks = steps.ticks();
    // Drawn in the tick the clutch goes down, counted down from the next.
    if (!out.countdown && race->BatDauDemNguoc) out.countdown = race->ThoiGianDemNguoc;
    out.slip = slip->player();
    out.far = slip->far();
    if (finishedAt < 0 && RaceEt(out.slip, out.far)) finishedAt = out.ticks;
  });
  steps.AddObserver(measure);
  steps.RunWhile([&](engine::Game&) {
    return steps.ticks() < replay.ticks && !left &&
           !(finishedAt >= 0 && out.ticks >= finishedAt + kTailTicks);
  });
  out.finished = finishedAt >= 0;
  game.Shutdown();
  if (steps.stopped()) error = recording.error();
  return !steps.stopped();
}

}  // namespace

bool BikeExists(int playerClass, int bike) {
  return playerClass >= 0 && playerClass <= 3 && bike >= 0 && bike < Pelnox::BikeCount(playerClass);
}

std::string BoardName(int playerClass, int bike, bool far) {
  return std::to_string(playerClass) + "-" + std::to_string(bike) + (far ? "-far" : "-near");
}

Verdict Verify(std::string_view bytes) {
  if (bytes.size() > kMaxRecordingBytes) return Refuse(413, "a recording is at most 16 KiB");
  engine::Replay up;
  std::string error;
  if (!engine::DecodeReplay(bytes, up, error)) return Refuse(400, "not a recording: " + error);
  if (up.scene != kRaceScene) return Refuse(422, "not a race recording (scene '" + up.scene + "')");
  if (std::bit_cast<std::uint64_t>(up.tick) !=
      std::bit_cast<std::uint64_t>(engine::Time::kDefaultTick))
    return Refuse(422, "raced with another tick length than the game's 1/120 s");
  if (!SteppedClock(up.clock))
    return Refuse(422, "a clock no game could have shown (slowed, or moved off its ticks)");
  if (up.ticks < 1 || up.ticks > kMaxTicks)
    return Refuse(422, "more ticks than a race can run (" + std::to_string(up.ticks) + ")");
  if (up.events.size() > kMaxEvents)
    return Refuse(422, "more control events than a race can take (" +
                           std::to_string(up.events.size()) + ")");
  for (const auto& e : up.events)
    if (e.tick < 1 || e.tick > up.ticks) return Refuse(422, "a control event outside the run");

  int mode = -1, cls = -1, bike = -1, distance = -1;
  if (!IntOf(up, Keys::SingleMode, mode) || mode != kSolo)
    return Refuse(422, "not a solo run: only solo runs are ranked");
  if (!IntOf(up, Keys::HePlayer, cls) || cls < 0 || cls > 3)
    return Refuse(422, "no bike class the game has");
  if (!IntOf(up, Keys::XeDangChonOf(cls), bike) || bike < 0 || bike >= Pelnox::BikeCount(cls))
    return Refuse(422, "no bike the game has in class " + std::to_string(cls));
  if (!IntOf(up, Keys::DuongChay, distance) || (distance != 0 && distance != 1))
    return Refuse(422, "no distance the game has");
  std::vector<float> tools(6, 0.0f);
  for (int g = 1; g <= 6; ++g) {
    const engine::StoredValue* e = Find(up, Keys::DragToolOf(g));
    if (!e) continue;  // never set by the garage: the race reads 0
    if (e->kind != engine::StoredValue::Kind::Float || !(e->f >= 0.0f && e->f <= 1.0f))
      return Refuse(422, std::string("a gear tool out of its range (") + Keys::DragToolOf(g) + ")");
    tools[static_cast<std::size_t>(g - 1)] = e->f;
  }

  engine::Replay canon;
  canon.seed = up.seed;
  canon.random = up.random;
  canon.spaceHeld = up.spaceHeld;
  canon.scene = kRaceScene;
  canon.store = CanonicalStore(cls, bike, distance, tools);
  // The player's bike as raced must be the catalogue's, number for number.
  const Keys::BikeRecordKeys& rec = Keys::PlayerRecord();
  std::vector<const char*> bikeKeys = {rec.SoCapSo, rec.DelayDeBa, rec.TocDoDeBa,
                                       rec.MaxSpeedKhiXoc};
  for (int g = 1; g <= 6; ++g) {
    bikeKeys.push_back(rec.TocDoCaoNhatSo[g]);
    bikeKeys.push_back(rec.GiaTocSo[g]);
  }
  for (const char* key : bikeKeys) {
    const engine::StoredValue* mine = nullptr;
    for (const auto& e : canon.store)
      if (e.key == key) mine = &e;
    const engine::StoredValue* theirs = Find(up, key);
    if (mine && (!theirs || !SameValue(*mine, *theirs)))
      return Refuse(422, std::string("the bike's numbers are not the catalogue's (") + key + ")");
  }
  canon.events = up.events;
  canon.ticks = up.ticks;

  Raced raced;
  {
    const GameConTroller::FlagsKept keep;
    const bool fits = Race(canon, raced, error);
    if (!fits) return Refuse(422, "the control events do not fit the race: " + error);
  }
  if (raced.slip.falseStart) {
    Verdict v = Refuse(422, "a false start");
    v.falseStart = true;
    return v;
  }
  if (!raced.finished)
    return Refuse(422, std::string("the run never reaches the ") + (distance ? "far" : "near") +
                           " line");
  // Cut to what was raced, so a replay of the canonical recording stops where this did.
  canon.ticks = raced.ticks;
  std::erase_if(canon.events, [&](const engine::ReplayEvent& e) { return e.tick > raced.ticks; });

  Verdict v;
  if (!engine::EncodeReplay(canon, v.canonical, error))
    return Refuse(422, "the control events cannot be written back: " + error);
  v.status = 201;
  v.playerClass = cls;
  v.bike = bike;
  v.far = raced.far;
  v.et = *RaceEt(raced.slip, raced.far);
  v.reaction = raced.slip.reaction_s.value_or(0);
  std::copy(tools.begin(), tools.end(), v.tools.begin());
  v.countdown = raced.countdown;
  v.sha256 = Sha256Hex(v.canonical);
  v.shape = EventShape(canon.events);
  return v;
}

}  // namespace server
