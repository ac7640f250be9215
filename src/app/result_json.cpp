/*
 * Turns trace events and the state of a race into JSON text, one object a line. Events enter
 * through DriverSink::Emit, which notes finish-line contacts whether or not it prints; Snapshot
 * later joins those notes with the race controller's fields, and PrintResult writes the outcome.
 * Lines are built by JsonLine, which opens the object in its constructor and closes it in Print,
 * so Print must come once and last. StoreJson and the slip card build their objects by hand with
 * the same escaping and number helpers.
 */
#include "app/result_json.h"

#include <cmath>

#include "app/bot.h"
#include "app/player_flags.h"
#include "data/Keys.h"
#include "engine/format.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/settings_store.h"
#include "engine/text_safety.h"
#include "engine/ui.h"
#include "race/AIcontroller.h"
#include "race/GameConTroller.h"
#include "race/PlayerController.h"

namespace headless {

namespace {

// Always valid JSON: names from a script or a store file may hold anything.
void AppendEscaped(std::string& s, std::string_view v) { engine::AppendJsonString(s, v); }

// The time slip's fields, null for marks not reached.
std::string SlipCardJson(const SlipCard& c) {
  std::string s = "{";
  auto field = [&](const char* key, const std::optional<double>& v) {
    // The string starts as a lone brace, so a length above 1 means a field is already there and
    // needs a comma after it.
    if (s.size() > 1) s += ',';
    AppendEscaped(s, key);
    s += ':';
    if (v)
      AppendNumber(s, *v);
    else
      s += "null";
  };
  field("reaction_s", c.reaction_s);
  field("t60ft_s", c.t60ft_s);
  field("t330ft_s", c.t330ft_s);
  field("eighth_et_s", c.eighth_et_s);
  field("eighth_trap_kmh", c.eighth_trap_kmh);
  field("t1000ft_s", c.t1000ft_s);
  field("quarter_et_s", c.quarter_et_s);
  field("quarter_trap_kmh", c.quarter_trap_kmh);
  // The leading comma is always right, since the eight fields above are written even when they are
  // null.
  s += c.falseStart ? ",\"false_start\":true}" : ",\"false_start\":false}";
  return s;
}

}  // namespace

void AppendNumber(std::string& s, double v) {
  // JSON has no spelling for NaN or infinity.
  if (!std::isfinite(v)) {
    s += "null";
    return;
  }
  char buf[40];
  const float f = static_cast<float>(v);
  // Tells a widened float from a true double. 9.81f passes and prints as 9.81, where ten digits
  // would show 9.81000042; the double 0.1 does not survive the trip through float and takes the
  // other branch.
  if (static_cast<double>(f) == v) {
    s.append(buf, engine::ShortestFloat(f, buf));
  } else {
    int n = std::snprintf(buf, sizeof buf, "%.10g", v);
    s.append(buf, static_cast<size_t>(n));
  }
}

JsonLine::JsonLine(std::string_view event) {
  s_ = "{\"event\":";
  AppendEscaped(s_, event);
}
// The event name is already in the object, so a comma is due before every key. Key leaves the
// object waiting for a value, which the caller must append next.
JsonLine& JsonLine::Key(std::string_view k) {
  s_ += ',';
  AppendEscaped(s_, k);
  s_ += ':';
  return *this;
}
JsonLine& JsonLine::Num(std::string_view k, double v) {
  Key(k);
  AppendNumber(s_, v);
  return *this;
}
JsonLine& JsonLine::Int(std::string_view k, long long v) {
  Key(k);
  s_ += std::to_string(v);
  return *this;
}
JsonLine& JsonLine::UInt(std::string_view k, unsigned long long v) {
  Key(k);
  s_ += std::to_string(v);
  return *this;
}
JsonLine& JsonLine::Bool(std::string_view k, bool v) {
  Key(k);
  s_ += v ? "true" : "false";
  return *this;
}
JsonLine& JsonLine::Str(std::string_view k, std::string_view v) {
  Key(k);
  AppendEscaped(s_, v);
  return *this;
}
JsonLine& JsonLine::Null(std::string_view k) {
  Key(k);
  s_ += "null";
  return *this;
}
JsonLine& JsonLine::OptStr(std::string_view k, const std::optional<std::string>& v) {
  return v ? Str(k, *v) : Null(k);
}
JsonLine& JsonLine::OptNum(std::string_view k, const std::optional<double>& v) {
  return v ? Num(k, *v) : Null(k);
}
// The text goes in unescaped, so it must be one complete JSON value, such as the objects from
// SlipCardJson.
JsonLine& JsonLine::Raw(std::string_view k, std::string_view json) {
  Key(k);
  s_ += json;
  return *this;
}
void JsonLine::Print(std::FILE* out) {
  s_ += "}\n";
  std::fputs(s_.c_str(), out);
}

void DriverSink::Emit(std::string_view event, std::initializer_list<engine::TraceField> fields,
                      std::string_view category) {
  // Comes before the print filter, because the result needs the finish times even when tracing is
  // off.
  if (event == "contact") Remember(fields);
  // The "mixer" and "pos" categories need both flags; everything else needs only print_.
  if (!print_ || ((category == "mixer" || category == "pos") && !printMixer_)) return;
  JsonLine line(event);
  for (const auto& f : fields) {
    switch (f.kind) {
      case engine::TraceField::Kind::Num:
        line.Num(f.key, f.num);
        break;
      case engine::TraceField::Kind::Int:
        line.Int(f.key, f.i);
        break;
      case engine::TraceField::Kind::Bool:
        line.Bool(f.key, f.b);
        break;
      case engine::TraceField::Kind::Str:
        line.Str(f.key, f.s);
        break;
      case engine::TraceField::Kind::Null:
        line.Null(f.key);
        break;
    }
  }
  line.Print(out_);
}

// Fields are found by key, so their order does not matter. Only the first touch of "Vach_Dich"
// counts for each bike: contacts at 12.3 and 12.4 leave 12.3 until NewScene clears it.
void DriverSink::Remember(std::initializer_list<engine::TraceField> fields) {
  double t = 0;
  std::string_view bike, lineName;
  for (const auto& f : fields) {
    if (std::string_view(f.key) == "t") t = f.num;
    if (std::string_view(f.key) == "bike") bike = f.s;
    if (std::string_view(f.key) == "line") lineName = f.s;
  }
  if (lineName != "Vach_Dich") return;
  if (bike == "player" && !playerFinishAt) playerFinishAt = t;
  if (bike == "ai" && !aiFinishAt) aiFinishAt = t;
}

ResultSnapshot Snapshot(const GameConTroller* gct, const DriverSink& sink) {
  ResultSnapshot r;
  // The default snapshot has race false, which tells RunLoop to keep the last result it saw, for
  // example after a move to a scene without a race.
  if (!gct) return r;
  r.race = true;
  // A static of the controller class, not a field of `gct`, so it is read only once a controller
  // is known to exist.
  r.decided = GameConTroller::DaCoKetQua;
  r.falseStart = gct->DeBaLoi;
  // A banner's activeSelf covers only its own switch; it counts as shown only while the menu that
  // holds it is active too.
  const bool menuShown = gct->MenuUI && gct->MenuUI->activeInHierarchy();
  auto shown = [&](engine::GameObject* o) { return menuShown && o && o->activeSelf(); };
  if (shown(gct->WIN_UI))
    r.banner = "WIN_UI";
  else if (shown(gct->AIWIN_UI))
    r.banner = "AIWIN_UI";
  else if (shown(gct->FAILED_UI))
    r.banner = "FAILED_UI";
  // Before a decision both texts stay empty and print as null, whatever the labels hold.
  if (r.decided) {
    if (gct->speedText) r.speedText = gct->speedText->text;
    if (gct->timeText) r.timeText = gct->timeText->text;
  }
  // Without a start there is nothing to measure from: goAt stays -1 and both times stay empty.
  // With go at 3.25 and the player's finish at 15.5, playerTime is 12.25.
  if (GameConTroller::BatDauDem) {
    r.goAt = gct->GoTime();
    // The same sum the controller makes for the winner's time.
    if (sink.playerFinishAt) r.playerTime = static_cast<float>(*sink.playerFinishAt - r.goAt);
    if (sink.aiFinishAt) r.aiTime = static_cast<float>(*sink.aiFinishAt - r.goAt);
  }
  if (auto* pc = gct->Player1_ctl) {
    r.playerSpeed = pc->TocDoHienTai;
    r.playerBonus = pc->TocDoAo;
    r.playerGear = pc->CapSoHienTai;
  }
  if (auto* ai = gct->AI_ctl) {
    r.aiSpeed = ai->TocDoHienTai;
    r.aiGear = ai->CapSoHienTai;
  }
  if (const TimeSlip* slip = gct->timeSlip) r.slip = {slip->player(), slip->opponent()};
  return r;
}

std::string StoreJson(const engine::SettingsStore& store) {
  std::string s = "{";
  bool first = true;
  for (const auto& e : store.Entries()) {
    if (!first) s += ',';
    first = false;
    AppendEscaped(s, e.key);
    s += ':';
    // Integers are told apart by kind; any other entry is printed from its float member.
    if (e.kind == engine::StoredValue::Kind::Int)
      s += std::to_string(e.i);
    else
      AppendNumber(s, e.f);
  }
  return s + "}";
}

void PrintResult(engine::Game& game, const ResultSnapshot& last, const std::string& sceneName,
                 long long ticks, std::uint64_t seed, const Bot* bot, std::FILE* out) {
  // The winner follows from the banner alone, not from the two times, and WIN_UI and FAILED_UI
  // both name the player. With no banner it is null.
  const char* winner = nullptr;
  if (last.banner == "WIN_UI" || last.banner == "FAILED_UI")
    winner = "player";
  else if (last.banner == "AIWIN_UI")
    winner = "ai";
  JsonLine result("result");
  result.OptStr("banner", last.banner)
      .OptStr("speed_text", last.speedText)
      .OptStr("time_text", last.timeText)
      .OptNum("player_time", last.playerTime)
      .OptNum("ai_time", last.aiTime)
      .Bool("false_start", last.falseStart)
      .Int("PlayerLevel", game.store().GetInt(Keys::PlayerLevel))
      .Int("ADcount", game.store().GetInt(Keys::ADcount))
      .Bool("decided", last.decided);
  if (winner)
    result.Str("winner", winner);
  else
    result.Null("winner");
  // Speeds and gears come from the snapshot, while the scene loads and clocks are read from the
  // game now, so they can be later than the snapshot. "game_time" is the scaled clock and
  // "seconds" the unscaled one.
  result.Num("player_speed", last.playerSpeed)
      .Num("player_bonus", last.playerBonus)
      .Int("player_gear", last.playerGear)
      .Num("ai_speed", last.aiSpeed)
      .Int("ai_gear", last.aiGear)
      .Str("scene", sceneName)
      .Int("scene_loads", game.sceneLoads())
      .Int("ticks", ticks)
      .Num("game_time", game.time().time())
      .Num("seconds", game.time().unscaledTime());
  if (last.slip)
    result.Raw("slip", "{\"player\":" + SlipCardJson(last.slip->player) +
                           ",\"opponent\":" + SlipCardJson(last.slip->opponent) + "}");
  else
    result.Null("slip");
  // The seed needs UInt, since a 64-bit seed can exceed what Int holds.
  result.Raw("options", player_flags::Json(game.playerOptions())).UInt("seed", seed);
  if (bot) result.Num("bot_reaction", bot->reaction()).Num("bot_launch_revs", bot->launchRevs());
  result.Print(out);
  std::fflush(out);
}

}  // namespace headless
