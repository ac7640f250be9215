/*
 * Turns a played scene into checksummed text and back, and records and replays its inputs tick by
 * tick. Recorder snapshots the game at a scene load, numbers events from there and hands the
 * result to onFinished; SaveReplay encodes it and test-decodes the bytes before writing.
 * DecodeReplay checks size, header, version and checksum before Decoder parses the body. For
 * playback, ReplayPlayer::Restore sets the starting state, the scene is loaded, and Before runs
 * ahead of each tick. PlaybackAdverts shares one State with its adverts, which Before uses to mark
 * them loaded. EncodeReplay and Decoder::Run must keep the same line order.
 */
#include "engine/replay.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/file_read.h"
#include "engine/file_write.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/number_text.h"
#include "engine/scene.h"

namespace engine {

namespace {

// The trailing space belongs to the prefix: the version number follows it directly, so
// DecodeReplay can cut the version out at kMagic.size().
constexpr std::string_view kMagic = "dragbike replay ";
// The shortest line an item can have ("1 keyup\n", "int 0 k\n"): a count
// reserves no more room than the rest of the file could fill.
constexpr std::size_t kShortestItemLine = 8;

// Copies the bit pattern instead of printing a decimal, so the value comes back exact, a negative
// zero or NaN included. With IEEE floats 1.0f becomes 0x3f800000, written as 3f800000.
std::uint32_t FloatBits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
std::uint64_t DoubleBits(double d) {
  std::uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}
float BitsFloat(std::uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}
double BitsDouble(std::uint64_t u) {
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

// Fills the buffer from the right, one hex digit per four bits, padding with leading zeros: 0x2e
// with two digits gives 'e' and then '2' before it, so "2e". Bits above the requested digits are
// dropped, and digits may not exceed 17, the size of buf.
void Hex(std::string& s, std::uint64_t v, int digits) {
  char buf[17];
  for (int i = digits - 1; i >= 0; --i) {
    buf[i] = "0123456789abcdef"[v & 15u];
    v >>= 4;
  }
  s.append(buf, static_cast<std::size_t>(digits));
}

// These words are the file's spelling of the kinds; Decoder::Run compares against the same
// strings, so a renamed or added kind has to change in both places.
const char* KindName(ReplayEvent::Kind k) {
  switch (k) {
    case ReplayEvent::Kind::Press:
      return "press";
    case ReplayEvent::Kind::Release:
      return "release";
    case ReplayEvent::Kind::Set:
      return "set";
    case ReplayEvent::Kind::KeyDown:
      return "keydown";
    case ReplayEvent::Kind::KeyUp:
      return "keyup";
    case ReplayEvent::Kind::AdvertShown:
      return "advert_shown";
    case ReplayEvent::Kind::AdvertClosed:
      return "advert_closed";
  }
  return "?";
}

// Events that name no control: keys and adverts.
bool Unnamed(ReplayEvent::Kind k) {
  // For these kinds EncodeReplay stops the line after the kind word and the decoder demands the
  // line's end there, so both sides must agree on this list.
  return k == ReplayEvent::Kind::KeyDown || k == ReplayEvent::Kind::KeyUp ||
         k == ReplayEvent::Kind::AdvertShown || k == ReplayEvent::Kind::AdvertClosed;
}

// A line break inside a name would start a new line in the file and shift what follows. Spaces are
// harmless because a name is written last on its line.
bool Writable(std::string_view name) {
  return name.find('\n') == std::string_view::npos && name.find('\r') == std::string_view::npos;
}

// Reads the file line by line, each line split into words on single spaces;
// a name is always the rest of its line, so it may hold spaces.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool Next() {
    if (pos_ >= text_.size()) return false;
    std::size_t nl = text_.find('\n', pos_);
    if (nl == std::string_view::npos) nl = text_.size();
    line_ = text_.substr(pos_, nl - pos_);
    // Steps over the line break. When the last line has none, this lands one past the end of the
    // text, which Next treats as finished and left() clamps to zero bytes.
    pos_ = nl + 1;
    ++lineNo_;
    return true;
  }
  // The next word of the current line; `rest` takes everything left.
  bool Word(std::string_view& w) {
    if (line_.empty()) return false;
    std::size_t sp = line_.find(' ');
    w = line_.substr(0, sp);
    line_ = sp == std::string_view::npos ? std::string_view{} : line_.substr(sp + 1);
    // Two spaces in a row, or a leading one, yield an empty word and count as a failure, so a
    // field cannot be skipped silently. The line has already moved on by then, so a failed call is
    // not repeatable.
    return !w.empty();
  }
  std::string_view Rest() {
    std::string_view r = line_;
    line_ = {};
    return r;
  }
  bool AtEnd() const { return line_.empty(); }
  int lineNo() const { return lineNo_; }
  std::size_t left() const { return text_.size() - std::min(pos_, text_.size()); }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::string_view line_;
  int lineNo_ = 0;
};

// Decimal counts and ticks through the one number reader.
template <class T>
bool ParseUnsigned(std::string_view w, T& v) {
  std::uint64_t u = 0;
  // The engine:: prefix reaches the shared number reader; without it the name would find this
  // template and call itself. The maximum of T is checked before the cast, so 3000000000 is
  // refused for an int instead of wrapping.
  if (!engine::ParseUnsigned(w, u) || u > std::numeric_limits<T>::max()) return false;
  v = static_cast<T>(u);
  return true;
}
bool ParseSigned(std::string_view w, std::int64_t& v) {
  long long n = 0;
  if (!engine::ParseWhole(w, std::numeric_limits<std::int64_t>::min(),
                          std::numeric_limits<std::int64_t>::max(), n))
    return false;
  v = n;
  return true;
}
// Bits in hex, as the writer spells them.
template <class T>
bool ParseHexBits(std::string_view w, T& v) {
  if (w.empty() || w.size() > 16) return false;
  auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v, 16);
  // from_chars stops at the first character that is no hex digit, so the end pointer is compared
  // as well: "12g4" parses as 12 but fails here. A value too wide for T fails through ec.
  return ec == std::errc() && p == w.data() + w.size();
}
// Lower-case digits only: the writer's spelling, so no two spellings of one file.
bool LowerHex(std::string_view w) {
  for (char c : w)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}
bool ParseHex64(std::string_view w, std::uint64_t& v) {
  // The width is fixed to what Hex writes for 64 bits, so a value with its leading zeros left out
  // is refused.
  return w.size() == 16 && LowerHex(w) && ParseHexBits(w, v);
}
bool ParseHex32(std::string_view w, std::uint32_t& v) {
  return w.size() == 8 && LowerHex(w) && ParseHexBits(w, v);
}

// Parses the body, the text without its checksum line, in one forward pass. It keeps a view of the
// body and a reference to the error string, so both must outlive it, and the error must start
// empty because Bad keeps the first message it finds there.
class Decoder {
 public:
  Decoder(std::string_view body, std::string& error) : in_(body), error_(error) {}

  // Reads the lines in the order EncodeReplay writes them and stops at the first one that does not
  // fit. On false, r may be partly filled, which is why DecodeReplay passes a local Replay.
  bool Run(Replay& r) {
    std::string_view w;
    std::uint64_t u = 0, u2 = 0;
    std::uint32_t f = 0;
    std::int64_t n = 0;
    if (!Line("dragbike")) return false;  // header, already checked
    if (!Line("seed") || !in_.Word(w) || !ParseUnsigned(w, r.seed) || !End())
      return Bad("seed <number>");
    if (!Line("random") || !in_.Word(w) || !ParseHex64(w, u) || !in_.Word(w) ||
        !ParseHex64(w, u2) || !End())
      return Bad("random <16 hex digits> <16 hex digits>");
    r.random = {u, u2};
    if (!Line("tick") || !in_.Word(w) || !ParseHex64(w, u) || !End()) return Bad("tick <bits>");
    r.tick = BitsDouble(u);
    // Written as a negated range test so that a NaN tick, for which both comparisons are false, is
    // refused too.
    if (!(r.tick >= Replay::kMinTick && r.tick <= Replay::kMaxTick))
      return Bad("a tick of 0.001 .. 0.1 s");
    if (!Line("clock") || !in_.Word(w) || !ParseHex64(w, u) || !in_.Word(w) ||
        !ParseHex64(w, u2) || !in_.Word(w) || !ParseSigned(w, n) || n < 0 || !in_.Word(w) ||
        !ParseHex32(w, f) || !End())
      return Bad("clock <time bits> <unscaled bits> <frames> <scale bits>");
    r.clock = {BitsDouble(u), BitsDouble(u2), static_cast<long long>(n), BitsFloat(f)};
    // Far beyond it a tick would no longer move the clock, and timers would never come due.
    auto seconds = [](double t) { return t >= 0 && t <= Replay::kMaxClockSeconds; };  // NaN fails
    if (!seconds(r.clock.time) || !seconds(r.clock.unscaledTime) || n > Replay::kMaxClockFrames ||
        !(r.clock.scale >= 0 && r.clock.scale <= 100))
      return Bad("a clock of 0 .. 1e8 s, at most 1e11 frames, scale 0 .. 100");
    // f is borrowed here for the character code: "2e" reads as 0x2e, the full stop. The bounds
    // 0x20 and 0x7e keep control characters and bytes above ASCII out of the number format.
    if (!Line("decimal") || !in_.Word(w) || w.size() != 2 || !LowerHex(w) ||
        !ParseHexBits(w, f) ||
        f < 0x20 || f > 0x7e || !End())
      return Bad("decimal <2 hex digits of a printable character>");
    r.decimalSeparator = static_cast<char>(f);
    if (!Line("keys") || !in_.Word(w) || (w != "0" && w != "1") || !End())
      return Bad("keys 0|1");
    r.spaceHeld = w == "1";
    // The player's options came later: a recording without them has the defaults.
    if (!in_.Next() || !in_.Word(w)) return Bad("scene <name>");
    if (w == "options") {
      // The order of these pointers is the order of the flags in the file and must match the list
      // in EncodeReplay; swapping two would exchange options without any error.
      bool* flags[] = {&r.options.mph, &r.options.feet, &r.options.mirrored, &r.options.ghost};
      for (bool* flag : flags) {
        if (!in_.Word(w) || (w != "0" && w != "1")) return Bad("options <mph> <feet> <mirrored> <ghost>, each 0|1");
        *flag = w == "1";
      }
      if (!End()) return false;
      if (!Line("scene")) return Bad("scene <name>");
    } else if (w != "scene") {
      return Bad("scene <name>");
    }
    // Line or Word has already consumed "scene" and the space after it, so the rest is the whole
    // name, inner spaces included.
    r.scene = std::string(in_.Rest());
    if (r.scene.empty()) return Bad("scene <name>");

    std::size_t count = 0;
    if (!Count("store", Replay::kMaxStoreValues, count)) return false;
    r.store.clear();
    r.store.reserve(Reservable(count));
    for (std::size_t i = 0; i < count; ++i) {
      if (!in_.Next() || !in_.Word(w)) return Bad("int <value> <key> or float <bits> <key>");
      StoredValue v;
      std::string_view val;
      if (!in_.Word(val)) return Bad("a value after '" + std::string(w) + "'");
      if (w == "int") {
        // ParseSigned accepts 64-bit values, so the range is tested here before the cast to 32
        // bits could change the number.
        if (!ParseSigned(val, n) || n < INT32_MIN || n > INT32_MAX)
          return Bad("a 32-bit whole number");
        v.kind = StoredValue::Kind::Int;
        v.i = static_cast<std::int32_t>(n);
      } else if (w == "float") {
        if (!ParseHex32(val, f)) return Bad("float <8 hex digits> <key>");
        v.kind = StoredValue::Kind::Float;
        v.f = BitsFloat(f);
      } else {
        return Bad("int <value> <key> or float <bits> <key>");
      }
      v.key = std::string(in_.Rest());
      if (v.key.empty()) return Bad("a key name");
      // Strictly ascending order also rules out duplicates: after keys a and b, another b is
      // refused just as an a would be. Comparing with the last stored key is enough, since the
      // earlier ones have passed the same test.
      if (!r.store.empty() && !(r.store.back().key < v.key))
        return Bad("keys in order, each once");
      r.store.push_back(std::move(v));
    }

    if (!Count("events", Replay::kMaxEvents, count)) return false;
    r.events.clear();
    r.events.reserve(Reservable(count));
    // Ticks count from 1, so starting here refuses an event at tick 0. Several events may share a
    // tick: 5, 5, 7 is accepted, 5, 4 is not.
    std::int64_t lastTick = 1;
    for (std::size_t i = 0; i < count; ++i) {
      ReplayEvent e;
      if (!in_.Next() || !in_.Word(w) || !ParseSigned(w, n) || n < lastTick ||
          n > Replay::kMaxTicks + 1)
        return Bad("an event: <tick, not before the last> <kind> ...");
      e.tick = lastTick = n;
      if (!in_.Word(w)) return Bad("an event kind");
      if (w == "keydown" || w == "keyup" || w == "advert_shown" || w == "advert_closed") {
        e.kind = w == "keydown"        ? ReplayEvent::Kind::KeyDown
                 : w == "keyup"        ? ReplayEvent::Kind::KeyUp
                 : w == "advert_shown" ? ReplayEvent::Kind::AdvertShown
                                       : ReplayEvent::Kind::AdvertClosed;
        // End has already set the message, so returning false is enough.
        if (!End()) return false;
      } else {
        if (w == "press")
          e.kind = ReplayEvent::Kind::Press;
        else if (w == "release")
          e.kind = ReplayEvent::Kind::Release;
        else if (w == "set")
          e.kind = ReplayEvent::Kind::Set;
        else
          return Bad("press, release, set, keydown, keyup, advert_shown or advert_closed, not '" +
                     std::string(w) + "'");
        if (!in_.Word(w) || !ParseSigned(w, n) || n < 0 || n > INT32_MAX)
          return Bad("an object number");
        e.object = static_cast<std::int32_t>(n);
        if (e.kind == ReplayEvent::Kind::Set) {
          if (!in_.Word(w) || !ParseHex32(w, f)) return Bad("set <object> <value bits> <name>");
          e.value = BitsFloat(f);
        }
        e.control = std::string(in_.Rest());
      }
      r.events.push_back(std::move(e));
    }
    if (!Line("ticks") || !in_.Word(w) || !ParseSigned(w, r.ticks) || r.ticks < 0 ||
        r.ticks > Replay::kMaxTicks || !End())
      return Bad("ticks 0 .. " + std::to_string(Replay::kMaxTicks) +
                 " (ten hours of the game's tick)");
    // An event may sit one tick past the last: it was queued for the coming tick when the scene
    // ended before running it. With ticks at 300, an event at 301 is accepted and one at 302 is
    // refused.
    if (!r.events.empty() && r.events.back().tick > r.ticks + 1)
      return Bad("no event after the last tick");
    // The body was cut off before the checksum line, so another line here is surplus, even if it
    // is blank.
    if (in_.Next()) return Bad("the checksum line next");
    return true;
  }

 private:
  // Moves to the next line and consumes its first word, leaving the values for the caller to read.
  // It sets no message on a mismatch.
  bool Line(std::string_view word) {
    std::string_view w;
    return in_.Next() && in_.Word(w) && w == word;
  }
  bool End() { return in_.AtEnd() || Bad("the end of the line"); }
  bool Count(const char* what, std::size_t most, std::size_t& count) {
    std::string_view w;
    if (!Line(what) || !in_.Word(w) || !ParseUnsigned(w, count) || count > most || !End())
      return Bad(std::string(what) + " 0 .. " + std::to_string(most));
    return true;
  }
  // Caps the reservation by what the remaining text could hold: a count of 1000000 with 800 bytes
  // left reserves room for 100 items. The count itself is not changed, so the loop still fails at
  // the first absent line.
  std::size_t Reservable(std::size_t count) const {
    return std::min(count, in_.left() / kShortestItemLine);
  }
  // Keeps only the first message, which is the most precise one. For "seed 5 x", End reports the
  // unexpected rest of the line, and the caller's "seed <number>" then leaves that text in place.
  // It returns false so that callers can return its result directly.
  bool Bad(const std::string& expected) {
    if (error_.empty())
      error_ = "line " + std::to_string(in_.lineNo()) + ": expected " + expected;
    return false;
  }

  Reader in_;
  std::string& error_;
};

}  // namespace

// Builds the text front to back and adds the checksum last. When a name cannot be written it
// returns false with the error set and s holding an unfinished text, so s is usable only after
// true.
bool EncodeReplay(const Replay& r, std::string& s, std::string& error) {
  s.clear();
  s += kMagic;
  s += std::to_string(Replay::kFormatVersion);
  s += "\nseed " + std::to_string(r.seed);
  s += "\nrandom ";
  Hex(s, r.random.state, 16);
  s += ' ';
  Hex(s, r.random.inc, 16);
  s += "\ntick ";
  Hex(s, DoubleBits(r.tick), 16);
  s += "\nclock ";
  Hex(s, DoubleBits(r.clock.time), 16);
  s += ' ';
  Hex(s, DoubleBits(r.clock.unscaledTime), 16);
  s += ' ' + std::to_string(r.clock.frames) + ' ';
  Hex(s, FloatBits(r.clock.scale), 8);
  s += "\ndecimal ";
  Hex(s, static_cast<unsigned char>(r.decimalSeparator), 2);
  s += r.spaceHeld ? "\nkeys 1" : "\nkeys 0";
  s += "\noptions ";
  for (bool flag : {r.options.mph, r.options.feet, r.options.mirrored, r.options.ghost})
    s += flag ? "1 " : "0 ";
  // Takes off the space the loop put after the last flag.
  s.pop_back();
  if (r.scene.empty() || !Writable(r.scene)) {
    error = "the scene name cannot be written";
    return false;
  }
  s += "\nscene " + r.scene;
  s += "\nstore " + std::to_string(r.store.size());
  for (const StoredValue& v : r.store) {
    if (v.key.empty() || !Writable(v.key)) {
      error = "a stored key cannot be written: '" + v.key + "'";
      return false;
    }
    if (v.kind == StoredValue::Kind::Int) {
      s += "\nint " + std::to_string(v.i);
    } else {
      s += "\nfloat ";
      Hex(s, FloatBits(v.f), 8);
    }
    s += ' ' + v.key;
  }
  s += "\nevents " + std::to_string(r.events.size());
  for (const ReplayEvent& e : r.events) {
    s += '\n' + std::to_string(e.tick) + ' ' + KindName(e.kind);
    if (Unnamed(e.kind)) continue;
    if (!Writable(e.control)) {
      error = "a control name cannot be written: '" + e.control + "'";
      return false;
    }
    s += ' ' + std::to_string(e.object) + ' ';
    // Only a Set carries its value into the file; for a Press or Release the value is dropped and
    // reads back as 0.
    if (e.kind == ReplayEvent::Kind::Set) {
      Hex(s, FloatBits(e.value), 8);
      s += ' ';
    }
    s += e.control;
  }
  s += "\nticks " + std::to_string(r.ticks) + '\n';
  // Taken after the line break that ends the ticks line, so the sum covers exactly the bytes
  // DecodeReplay has left once it removes the 13 bytes of the checksum line.
  const std::uint32_t crc = ReplayChecksum(s);
  s += "crc ";
  Hex(s, crc, 8);
  s += '\n';
  return true;
}

// Works bit by bit without a table. The bytes are read as unsigned char because a negative char
// would flip the upper bits of crc as well. Empty input gives 0, and the nine characters 123456789
// give cbf43926.
std::uint32_t ReplayChecksum(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    // 0 minus the low bit is all ones when that bit is set and zero otherwise, so the polynomial
    // is mixed in exactly when a 1 is shifted out, without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

bool DecodeReplay(std::string_view bytes, Replay& out, std::string& error) {
  error.clear();
  if (bytes.size() > Replay::kMaxBytes) {
    error = "larger than " + SizeText(Replay::kMaxBytes) + ", more than a recording can be";
    return false;
  }
  if (bytes.substr(0, kMagic.size()) != kMagic) {
    error = "not a dragbike replay (it does not start with 'dragbike replay')";
    return false;
  }
  const std::size_t firstNl = bytes.find('\n');
  std::string_view version = bytes.substr(kMagic.size(), firstNl == std::string_view::npos
                                                              ? std::string_view::npos
                                                              : firstNl - kMagic.size());
  int v = 0;
  if (!ParseUnsigned(version, v)) {
    error = "damaged: the format version '" + std::string(version.substr(0, 20)) +
            "' is not a number";
    return false;
  }
  // Tested ahead of the checksum and the layout, so a file of another version is reported as that
  // and not as damaged.
  if (v != Replay::kFormatVersion) {
    error = "format version " + std::to_string(v) + "; this build reads version " +
            std::to_string(Replay::kFormatVersion);
    return false;
  }
  // The checksum line closes the file: "crc <8 hex digits>\n".
  constexpr std::size_t kCrcLine = 13;
  // The size test comes first because back() and the subtractions below need at least 13 bytes:
  // "crc " is 4, the digits 8, the line break 1. The last condition makes sure "crc " starts a
  // line and is not the tail of a longer one.
  if (bytes.size() < kCrcLine || bytes.back() != '\n' ||
      bytes.substr(bytes.size() - kCrcLine, 4) != "crc " ||
      (bytes.size() > kCrcLine && bytes[bytes.size() - kCrcLine - 1] != '\n')) {
    error = "damaged: the checksum line is missing (a cut-off file?)";
    return false;
  }
  std::uint32_t stored = 0;
  if (!ParseHex32(bytes.substr(bytes.size() - kCrcLine + 4, 8), stored)) {
    error = "damaged: the checksum line is not 8 hex digits";
    return false;
  }
  const std::string_view body = bytes.substr(0, bytes.size() - kCrcLine);
  if (ReplayChecksum(body) != stored) {
    error = "damaged: the checksum does not match the contents";
    return false;
  }
  // Decoding goes into a local value that is moved out only on success, so a failed call leaves
  // out as the caller had it.
  Replay r;
  Decoder d(body, error);
  if (!d.Run(r)) return false;
  out = std::move(r);
  return true;
}

bool SaveReplay(const std::string& path, const Replay& replay, std::string& error) {
  std::string bytes;
  if (!EncodeReplay(replay, bytes, error)) return false;
  // Whatever is kept reads back: a recording past the reader's limits (a
  // clock of decades) is not written at all.
  Replay check;
  // This parses the whole recording a second time and throws the result away; only whether it
  // succeeds matters. The check runs before the file is touched, so a refused recording does not
  // replace an existing one.
  if (!DecodeReplay(bytes, check, error)) {
    error = "the recording would not read back (" + error + ")";
    return false;
  }
  return WriteFileWhole(path, bytes, error);
}

bool LoadReplay(const std::string& path, Replay& out, std::string& error) {
  std::string bytes;
  ReadFailure failure;
  if (!ReadPlainFile(path, {Replay::kMaxBytes, "a recording"}, bytes, failure)) {
    error = failure.message;
    return false;
  }
  return DecodeReplay(bytes, out, error);
}

// ------------------------------------------------------------- recorder ----

Recorder::Recorder(std::string scene) : filter_(std::move(scene)) {}

// Gives the coming tick's number, counted from the scene load. With 500 frames on the clock at the
// load and 503 now, the result is 503 + 1 - 500 = 4. ReplayPlayer::Before computes its due tick
// with the same formula, and the two must stay alike.
std::int64_t Recorder::NextTick(Game& game) const {
  return game.time().frameCount() + 1 - current_.clock.frames;
}

void Recorder::SceneLoading(Game& g, std::string_view name) {
  // The running recording is closed first, because Finish still needs its starting clock and
  // events, which the reset below discards. It also leaves active_ false, so a scene the filter
  // rejects is not recorded.
  Finish(g);
  if (!filter_.empty() && name != filter_) return;
  current_ = Replay{};
  current_.seed = g.seed();
  current_.random = g.random().GetState();
  current_.tick = g.time().tick();
  current_.clock = g.time().GetState();
  current_.decimalSeparator = g.numberFormat().decimalSeparator;
  current_.spaceHeld = g.input().GetKey(Key::Space);
  current_.options = g.playerOptions();
  current_.scene = std::string(name);
  current_.store = g.store().Entries();
  cutAt_ = -1;
  active_ = true;
}

void Recorder::ControlQueued(Game& game, ReplayEvent::Kind kind, const GameObject& control,
                             float value) {
  if (!active_ || !game.scene()) return;
  ReplayEvent e;
  e.tick = NextTick(game);
  e.kind = kind;
  // Finds the control by address, since names need not be unique; its position in the list becomes
  // the object number that playback looks up.
  const auto& objects = game.scene()->objects();
  for (std::size_t i = 0; i < objects.size(); ++i)
    if (objects[i].get() == &control) e.object = static_cast<std::int32_t>(i);
  if (e.object < 0) return;  // not an object of this scene: the game ignores it too
  e.control = control.name;
  e.value = kind == ReplayEvent::Kind::Set ? value : 0;
  Add(std::move(e));
}

// Past the reader's limit of events the recording ends at the tick before:
// what it holds still plays back exactly, up to there.
void Recorder::Add(ReplayEvent e) {
  if (cutAt_ >= 0) return;
  if (current_.events.size() >= Replay::kMaxEvents) {
    // The tick that overflowed is dropped whole, because replaying part of its events would
    // diverge. If the list is full with its last events at 90, 91 and 91 and another arrives for
    // 91, cutAt_ becomes 90 and both events of 91 go. From then on the first test ignores further
    // events.
    cutAt_ = e.tick - 1;
    while (!current_.events.empty() && current_.events.back().tick > cutAt_)
      current_.events.pop_back();
    return;
  }
  current_.events.push_back(std::move(e));
}

// The event does not say which key changed; playback applies it to Key::Space.
void Recorder::KeyChanged(Game& game, bool down) {
  if (!active_) return;
  ReplayEvent e;
  e.tick = NextTick(game);
  e.kind = down ? ReplayEvent::Kind::KeyDown : ReplayEvent::Kind::KeyUp;
  Add(std::move(e));
}

void Recorder::AdvertShown(Game& game) {
  if (!active_) return;
  ReplayEvent e;
  e.tick = NextTick(game) - 1;  // the tick just run, in which a control showed it
  e.kind = ReplayEvent::Kind::AdvertShown;
  Add(std::move(e));
}

void Recorder::AdvertClosed(Game& game) {
  if (!active_) return;
  ReplayEvent e;
  e.tick = NextTick(game);
  e.kind = ReplayEvent::Kind::AdvertClosed;
  Add(std::move(e));
}

void Recorder::Finish(Game& game) {
  if (!active_) return;
  // Cleared before the callback runs, so a further Finish, even one made from inside onFinished,
  // does nothing until another scene is recorded.
  active_ = false;
  current_.ticks = game.time().frameCount() - current_.clock.frames;
  // A scene left open for longer than a recording holds is kept up to the limit.
  const std::int64_t most = cutAt_ >= 0 ? cutAt_ : Replay::kMaxTicks;
  // Shortens the run to the limit and drops events past the tick after it, matching the decoder's
  // rule. A scene that ran 4320050 ticks is kept as 4320000, with events up to tick 4320001.
  if (current_.ticks > most) {
    current_.ticks = most;
    while (!current_.events.empty() && current_.events.back().tick > most + 1)
      current_.events.pop_back();
  }
  // Passes a reference to the recorder's own copy, which the next recorded scene load overwrites;
  // a handler that needs it for longer has to copy it.
  if (onFinished) onFinished(current_);
}

// -------------------------------------------------------------- adverts ----

struct PlaybackAdverts::State {
  bool loadedFor = false;  // the coming tick shows an advert in the recording
  // Does not own the advert. PlaybackAd::Destroy, which its destructor also calls, clears the
  // pointer, so it does not outlast the advert it names.
  Interstitial* shown = nullptr;
};

namespace {

class PlaybackAd : public Interstitial {
 public:
  explicit PlaybackAd(std::shared_ptr<PlaybackAdverts::State> state) : state_(std::move(state)) {}
  ~PlaybackAd() override { Destroy(); }
  void LoadAd(const AdRequest&) override {}
  // An advert counts as loaded only during a tick that Before has marked, and not while it is
  // itself on show or after Destroy. Show relies on this test, so calling it in another tick has
  // no effect.
  bool IsLoaded() const override { return !gone_ && state_->loadedFor && state_->shown != this; }
  void Show() override {
    if (IsLoaded()) state_->shown = this;
  }
  void Destroy() override {
    gone_ = true;
    if (state_->shown == this) state_->shown = nullptr;
  }

 private:
  std::shared_ptr<PlaybackAdverts::State> state_;
  bool gone_ = false;
};

}  // namespace

PlaybackAdverts::PlaybackAdverts() : state_(std::make_shared<State>()) {}

std::shared_ptr<Interstitial> PlaybackAdverts::CreateInterstitial(std::string_view) {
  return std::make_shared<PlaybackAd>(state_);
}

bool PlaybackAdverts::Showing() const { return state_->shown != nullptr; }

void PlaybackAdverts::CloseShown() {
  Interstitial* ad = state_->shown;
  if (!ad) return;
  // Cleared before the handler runs, so Showing() is already false inside it, and an advert the
  // handler shows is not wiped out afterwards.
  state_->shown = nullptr;
  auto closed = ad->OnAdClosed;  // copied first: the handler usually destroys the advert
  if (closed) closed();
}

// --------------------------------------------------------------- player ----

void ReplayPlayer::Restore(const Replay& r, Game& game) {
  // Only writes the recorded keys and removes none, so a key already in the store but absent from
  // the recording would stay and could change how the scene plays.
  for (const StoredValue& v : r.store) {
    if (v.kind == StoredValue::Kind::Int)
      game.store().SetInt(v.key, v.i);
    else
      game.store().SetFloat(v.key, v.f);
  }
  game.random().SetState(r.random);
  game.time().setTick(r.tick);
  game.time().SetState(r.clock);
  game.numberFormat().decimalSeparator = r.decimalSeparator;
  game.playerOptions() = r.options;
  game.input().SetKey(Key::Space, r.spaceHeld);
  game.input().EndTick();
}

// Call it once before each tick: next_ walks forward through the events and is not rewound. On
// false, events handled earlier in the same call have already taken effect and the failing one is
// consumed, so playback should stop there.
bool ReplayPlayer::Before(Game& game, std::string& error) {
  Scene* scene = game.scene();
  const std::int64_t due = game.time().frameCount() + 1 - replay_->clock.frames;
  // Reset at every call, so an advert is loaded for a single tick unless that tick's events mark
  // it again.
  if (adverts_) adverts_->state_->loadedFor = false;
  while (next_ < replay_->events.size() && replay_->events[next_].tick <= due) {
    const ReplayEvent& e = replay_->events[next_++];
    if (e.tick < due) continue;  // fell due while the game could not take it
    if (e.kind == ReplayEvent::Kind::KeyDown || e.kind == ReplayEvent::Kind::KeyUp) {
      game.input().SetKey(Key::Space, e.kind == ReplayEvent::Kind::KeyDown);
      continue;
    }
    if (e.kind == ReplayEvent::Kind::AdvertShown) {
      // The recorder learns of a shown advert after the tick has run, but here the mark is set
      // before it, so that the control finds the advert loaded when the tick handles it.
      if (adverts_) adverts_->state_->loadedFor = true;  // for the control of this tick
      continue;
    }
    if (e.kind == ReplayEvent::Kind::AdvertClosed) {
      if (adverts_) adverts_->CloseShown();
      continue;
    }
    GameObject* o = nullptr;
    if (scene && e.object >= 0 && static_cast<std::size_t>(e.object) < scene->objects().size())
      o = scene->objects()[static_cast<std::size_t>(e.object)].get();
    // The position alone could hit a different object if the scene's list has changed, so the
    // recorded name has to match as well.
    if (!o || o->name != e.control) {
      error = "tick " + std::to_string(e.tick) + ": the recording presses '" + e.control +
              "' (object " + std::to_string(e.object) + "), which this build's scene '" +
              (scene ? scene->name() : std::string("(none)")) + "' does not have there";
      return false;
    }
    switch (e.kind) {
      case ReplayEvent::Kind::Press:
        game.PressControl(*o);
        break;
      case ReplayEvent::Kind::Release:
        game.ReleaseControl(*o);
        break;
      // Only Set reaches this branch, since key and advert events have already gone on to the next
      // event above. A new event kind would land here too unless it is handled earlier.
      default:
        game.SetSlider(*o, e.value);
        break;
    }
  }
  return true;
}

}  // namespace engine
