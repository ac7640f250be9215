/*
 * Keeps the quickest unsent recording for each board, sends these to the server, and holds the
 * boards and ghosts that come back. Requests go out through StartExchange, which notes what was
 * asked under a fresh id; Frame polls the transport, looks each ended id up and hands its answer
 * to Answered. A run needs a device first, so Send registers one when there is none, and the
 * device's answer then sets off the waiting run and name. Failed runs and registrations set
 * notBefore_, which Flush and Frame check before they call Send. The device and the queue are read
 * from the folder at construction and rewritten when they change.
 */
#include "session/online.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "data/Keys.h"
#include "engine/file_read.h"
#include "engine/file_write.h"
#include "engine/format.h"
#include "engine/log.h"
#include "engine/number_text.h"
#include "engine/replay.h"
#include "scenes/SceneKit.h"
#include "session/ghost_run.h"
#include "session/race_bests.h"

namespace session {

namespace {

// ------------------------------------------------------------- JSON in ----

// Just what the server's answers hold, with bounds: a hostile answer is
// refused, never trusted.
struct Json {
  enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
  double number = 0;
  bool boolean = false;
  std::string text;
  std::vector<Json> items;
  // Runs in step with `values`: keys[i] names values[i], so the two must grow together.
  std::vector<std::string> keys;  // an object's, beside its values
  std::vector<Json> values;

  // The first of duplicate keys wins. Anything but an object has no keys and gives null, so
  // callers need not check the type first.
  const Json* Get(std::string_view key) const {
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == key) return &values[i];
    return nullptr;
  }
  // A missing key and a value of another type both come back as nullopt: "7" in quotes is not a
  // number here.
  std::optional<double> Num(std::string_view key) const {
    const Json* v = Get(key);
    return v && v->type == Type::Number ? std::optional<double>(v->number) : std::nullopt;
  }
  std::optional<std::string> Str(std::string_view key) const {
    const Json* v = Get(key);
    return v && v->type == Type::String ? std::optional<std::string>(v->text) : std::nullopt;
  }
};

// A recursive-descent reader over one text: i_ is the next unread byte, and each method leaves it
// just past what it took. The first false ends the whole read, so i_ is never wound back and the
// output may be left half filled.
class JsonReader {
 public:
  explicit JsonReader(std::string_view s) : s_(s) {}
  bool Read(Json& out) {
    if (s_.size() > 256 * 1024) return false;
    if (!Value(out, 0)) return false;
    Space();
    // Anything but white space after the one top-level value refuses the text.
    return i_ == s_.size();
  }

 private:
  void Space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t'))
      ++i_;
  }
  bool Literal(std::string_view word) {
    if (s_.substr(i_, word.size()) != word) return false;
    i_ += word.size();
    return true;
  }
  bool Value(Json& v, int depth) {
    // The top value is at depth 0 and each array or object adds one, which bounds the recursion
    // however deeply the text nests.
    if (depth > 16) return false;
    Space();
    if (i_ >= s_.size()) return false;
    const char c = s_[i_];
    if (c == '{') return Object(v, depth);
    if (c == '[') return Array(v, depth);
    if (c == '"') {
      v.type = Json::Type::String;
      return String(v.text);
    }
    if (c == 't' || c == 'f') {
      v.type = Json::Type::Bool;
      v.boolean = c == 't';
      return Literal(c == 't' ? "true" : "false");
    }
    // `v` comes in fresh, so its type is Null already and needs no setting.
    if (c == 'n') return Literal("null");
    // Any other first character lands here too; Number refuses it when it can take none of its
    // characters.
    return Number(v);
  }
  bool Number(Json& v) {
    const std::size_t from = i_;
    // This only gathers characters a number may hold, so "1-2" is taken whole; whether it makes a
    // number is left to ParseReal.
    while (i_ < s_.size() && std::string_view("+-0123456789.eE").find(s_[i_]) != std::string_view::npos)
      ++i_;
    if (i_ == from || i_ - from > 40) return false;
    // JSON's exponent may be upper-case; the game's one number reader takes it lower-case.
    std::string text(s_.substr(from, i_ - from));
    std::replace(text.begin(), text.end(), 'E', 'e');
    v.type = Json::Type::Number;
    return engine::ParseReal(text, -DBL_MAX, DBL_MAX, v.number);
  }
  // Appends one code point as UTF-8: six bits go in each trailing byte and the rest in the lead
  // byte. 0xE9 gives 0xC0 | 3 and 0x80 | 0x29, which is C3 A9.
  static void Utf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  bool Hex4(unsigned& cp) {
    if (i_ + 4 > s_.size()) return false;
    cp = 0;
    for (int k = 0; k < 4; ++k) {
      const char h = s_[i_++];
      cp <<= 4;
      if (h >= '0' && h <= '9') cp |= static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f') cp |= static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') cp |= static_cast<unsigned>(h - 'A' + 10);
      else return false;
    }
    return true;
  }
  // Expects i_ on the opening quote and leaves it past the closing one. Raw control characters,
  // unknown escapes and a text that ends inside the string are refused; bytes from 0x80 up are
  // copied unchecked.
  bool String(std::string& out) {
    ++i_;  // the quote
    while (i_ < s_.size()) {
      const char c = s_[i_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (i_ >= s_.size()) return false;
      const char e = s_[i_++];
      switch (e) {
        case '"': case '\\': case '/': out += e; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned cp = 0;
          if (!Hex4(cp)) return false;
          if (cp >= 0xD800 && cp < 0xDC00) {  // a pair makes one character
            unsigned low = 0;
            if (!Literal("\\u") || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            // Each half carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. A high half without its low half was refused above, and a lone low half is
            // refused below.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp < 0xE000) {
            return false;
          }
          Utf8(out, cp);
          break;
        }
        default: return false;
      }
    }
    return false;
  }
  // A bracketed list: `item` reads one element, ',' between them, `close` after.
  template <typename Fn>
  bool List(char close, Fn item) {
    // Steps over the opening bracket, which Value has seen but not taken.
    ++i_;
    Space();
    if (i_ < s_.size() && s_[i_] == close) return ++i_, true;
    for (;;) {
      // After a comma an element must follow: in "[1,]" the item reader meets the bracket and
      // fails, so a trailing comma is refused.
      if (!item()) return false;
      Space();
      if (i_ >= s_.size()) return false;
      if (s_[i_] == close) return ++i_, true;
      if (s_[i_++] != ',') return false;
    }
  }
  bool Array(Json& v, int depth) {
    v.type = Json::Type::Array;
    return List(']', [&] {
      if (v.items.size() > 1000) return false;
      v.items.emplace_back();
      // The reference to the new element stays good during the nested read, since that read adds
      // to the element's own lists and not to this one.
      return Value(v.items.back(), depth + 1);
    });
  }
  bool Object(Json& v, int depth) {
    v.type = Json::Type::Object;
    return List('}', [&] {
      Space();
      if (i_ >= s_.size() || s_[i_] != '"' || v.keys.size() > 100) return false;
      std::string key;
      if (!String(key)) return false;
      Space();
      if (i_ >= s_.size() || s_[i_++] != ':') return false;
      Json value;
      if (!Value(value, depth + 1)) return false;
      // Key and value are stored only once both are read, which keeps the two lists the same
      // length.
      v.keys.push_back(std::move(key));
      v.values.push_back(std::move(value));
      return true;
    });
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

bool ParseJson(std::string_view text, Json& out) { return JsonReader(text).Read(out); }

// `text` as a JSON string, quotes included.
std::string JsonString(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// All four fields must be there with the right type, or there is no row. A JSON null, as for a
// player without a place, gives nullopt as well.
std::optional<engine::OnlineRow> RowOf(const Json& j) {
  if (j.type != Json::Type::Object) return std::nullopt;
  const auto rank = j.Num("rank"), et = j.Num("et_s"), run = j.Num("run");
  const auto name = j.Str("name");
  if (!rank || !et || !run || !name) return std::nullopt;
  return engine::OnlineRow{static_cast<int>(*rank), *name, *et, static_cast<long long>(*run)};
}

// The server's own "error" text comes first; without one, status 0 means no answer came and any
// other status is named by its number.
std::string ErrorOf(const HttpAnswer& a) {
  Json j;
  if (ParseJson(a.body, j))
    if (auto e = j.Str("error")) return *e;
  if (a.status == 0) return "the server cannot be reached";
  return "the server answered " + std::to_string(a.status);
}

// Lower-case digits only. A secret that passes holds no space or line end, so it survives the
// line-based device file and the backup line.
bool Hex64(const std::string& s) {
  return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// The words of one line: what comes before the first space, and the rest.
std::pair<std::string_view, std::string_view> SplitWord(std::string_view line) {
  // Splits at the first space only, so "name A B" gives "name" and "A B" and a name with spaces
  // stays whole.
  const std::size_t space = line.find(' ');
  if (space == std::string_view::npos) return {line, {}};
  return {line.substr(0, space), line.substr(space + 1)};
}

// Calls `fn` with each line of `text`, without its line end.
template <typename Fn>
void EachLine(std::string_view text, Fn fn) {
  // Blank lines reach `fn` as empty views. A line end at the very end of the text adds no extra
  // line, and a last line without one is still handed over.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    fn(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The device from its lines ("device ID", "secret HEX", "name NAME"); id 0 when
// they do not make one.
OnlineDevice DeviceOf(std::string_view text) {
  OnlineDevice d;
  EachLine(text, [&d](std::string_view line) {
    const auto [word, rest] = SplitWord(line);
    // A device number that does not parse sets the id to 0, which LoadFiles takes as no device.
    // Lines with other words are passed over, and a repeated word's last line wins.
    if (word == "device" && !engine::ParseWhole(rest, 1, LLONG_MAX, d.id)) d.id = 0;
    else if (word == "secret") d.secret = std::string(rest);
    else if (word == "name") d.name = std::string(rest);
  });
  return d;
}

// Board names are made by BoardName alone; anything else in the file is not ours.
bool BoardNameShape(const std::string& s) {
  const std::size_t a = s.find('-'), b = s.rfind('-');
  if (a == std::string::npos || a == b) return false;
  const std::string d = s.substr(b + 1);
  // In "1-12-near" a is 1 and b is 4: b > a + 1 asks for something between the dashes, and b - a
  // <= 3 holds it to two characters.
  return (d == "near" || d == "far") && a > 0 && b > a + 1 && b - a <= 3 &&
         std::all_of(s.begin(), s.begin() + static_cast<long>(b),
                     [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
}

// A board as the player knows it ("Original 1, 201 m"), for what the screen says.
std::string BoardShown(const std::string& board) {
  const std::size_t a = board.find('-'), b = board.rfind('-');
  long long cls = 0, bike = 0;
  // A name whose numbers do not parse or are out of range is shown as it stands.
  if (!BoardNameShape(board) || !engine::ParseWhole(std::string_view(board).substr(0, a), 0, 3, cls) ||
      !engine::ParseWhole(std::string_view(board).substr(a + 1, b - a - 1), 0, 99, bike))
    return board;
  return scene_kit::BikeShowName(static_cast<int>(cls), static_cast<int>(bike)) +
         (board.compare(b + 1, std::string::npos, "far") == 0 ? ", 402 m" : ", 201 m");
}

}  // namespace

// The name keys queue_ and boards_ and is part of the recording's file name, so a change here must
// be matched in BoardNameShape and BoardShown: class 1, bike 2, far gives "1-2-far".
std::string BoardName(const BestKey& key) {
  return std::to_string(key.bikeClass) + "-" + std::to_string(key.bike) + (key.far ? "-far" : "-near");
}

Online::Online(std::string folder, HttpTransport* transport)
    : folder_(std::move(folder)), transport_(transport) {
  LoadFiles();
}

// Turning on clears any wait left over and tries at once. Turning off keeps the queue and does not
// cancel exchanges under way; Frame still takes their answers.
void Online::SetEnabled(bool on, double now) {
  now_ = now;
  if (on == enabled_) return;
  enabled_ = on;
  if (on) {
    notBefore_ = 0;
    Flush(now);
  } else {
    status_ = queue_.empty() ? "" : std::to_string(queue_.size()) + " run(s) wait to be sent";
  }
}

std::string Online::PathOf(const std::string& name) const { return folder_ + "/" + name; }

bool Online::ReadFolderFile(const std::string& name, std::size_t most, const char* what,
                            std::string& out) {
  engine::ReadFailure failure;
  if (engine::ReadPlainFile(PathOf(name), {most, what}, out, failure)) return true;
  // Missing is the usual case (never online yet); anything else the player is told.
  if (failure.why != engine::ReadFailure::Why::Missing) status_ = failure.message;
  return false;
}

void Online::LoadFiles() {
  if (folder_.empty()) return;
  std::string text;
  if (ReadFolderFile(kDeviceFile, 4096, "the boards' device file", text)) {
    const OnlineDevice d = DeviceOf(text);
    // The device is taken only when both the id and the secret are sound. Otherwise device_ keeps
    // id 0 and the next Send registers a new one.
    if (d.id > 0 && Hex64(d.secret)) device_ = d;
  }
  if (ReadFolderFile(kQueueFile, 64 * 1024, "the boards' queue", text)) {
    EachLine(text, [this](std::string_view line) {
      const auto [board, etText] = SplitWord(line);
      double et = 0;
      // A line that fails a check is skipped by itself, and so is one whose recording is missing
      // or empty; the other runs still load.
      if (!BoardNameShape(std::string(board)) || !engine::ParseReal(etText, 0, 1e6, et) || et <= 0)
        return;
      std::string rec;
      const std::string name(board);
      if (ReadFolderFile("online-" + name + ".rec", kMostRecording, "a recording", rec) &&
          !rec.empty())
        queue_[name] = {et, std::move(rec)};
    });
  }
}

// The layout must stay what DeviceOf reads: one word, a space and the value on each line.
void Online::SaveDevice() {
  if (folder_.empty()) return;
  const std::string text = "device " + std::to_string(device_.id) + "\nsecret " + device_.secret +
                           "\nname " + device_.name + "\n";
  if (WriteFolderFile(kDeviceFile, text) && onSaved_) onSaved_();
}

bool Online::WriteFolderFile(const std::string& name, std::string_view bytes) {
  std::string why;
  if (engine::WriteFileWhole(PathOf(name), bytes, why)) return true;
  status_ = "Not saved: " + why;
  return false;
}

void Online::SaveQueue() {
  if (folder_.empty()) return;
  std::string index;
  bool ok = true;
  for (const auto& [board, q] : queue_) {
    // The recording first: an index line never names a file not yet written.
    ok = WriteFolderFile("online-" + board + ".rec", q.recording) && ok;
    index += board + " " + engine::NumberText(q.et) + "\n";
  }
  ok = WriteFolderFile(kQueueFile, index) && ok;
  // The listener is told only when all the files were written.
  if (ok && onSaved_) onSaved_();
}

void Online::Offer(const BestKey& board, double et, const std::string& recording, double now) {
  now_ = now;
  // Written as !(et > 0) so that a NaN time is refused along with zero and negative ones.
  if (recording.empty() || recording.size() > kMostRecording || !(et > 0)) return;
  const std::string name = BoardName(board);
  auto it = queue_.find(name);
  // An equal time keeps the run already there. With 12.4 waiting, 12.6 is dropped and 12.2 takes
  // its place.
  if (it != queue_.end() && it->second.et <= et) return;  // a quicker run already waits
  queue_[name] = {et, recording};
  // Saved before the send is tried, so the run is on disk whatever becomes of the exchange.
  SaveQueue();
  Flush(now);
}

void Online::Flush(double now) {
  now_ = now;
  if (!enabled_ || !transport_) return;
  if (now < notBefore_) return;
  Send();
}

// Clears the grown backoff_ as well as the wait, so the next failure starts again from the
// shortest delay.
void Online::BackOnline(double now) {
  notBefore_ = 0;
  backoff_ = 0;
  Flush(now);
}

void Online::Send() {
  // One run at a time, and none while a device is being made, since the request needs the secret
  // that answer brings.
  if (sending_ || registering_ || queue_.empty()) return;
  if (device_.id == 0) {
    // The run stays queued; Answered calls Send again once the device is there.
    Register();
    return;
  }
  // One run at a time, the board whose run waits longest first would need
  // a clock; any order serves, the server ranks by its own time.
  const auto& [board, q] = *queue_.begin();
  HttpRequest r;
  r.method = "POST";
  r.path = "/v1/runs";
  r.body = q.recording;
  r.contentType = "application/octet-stream";
  r.bearer = device_.secret;
  // If the transport cannot start now, sending_ stays false and a later Frame tries again, as no
  // wait was set.
  sending_ = StartExchange(Kind::Run, r, board, 0);
}

void Online::Register() {
  if (registering_) return;
  HttpRequest r;
  r.method = "POST";
  r.path = "/v1/devices";
  registering_ = StartExchange(Kind::Device, r, "", 0);
}

bool Online::StartExchange(Kind kind, HttpRequest request, std::string board, long long run) {
  if (!transport_) return false;
  const std::uint64_t id = nextId_++;
  if (!transport_->Start(id, request)) return false;
  // Noted only once Start has agreed, so a refused start leaves nothing in pending_ waiting for an
  // answer. The id is spent either way and not used again.
  pending_[id] = {kind, std::move(board), run};
  return true;
}

void Online::Frame(double now) {
  now_ = now;
  if (!transport_) return;
  std::vector<std::pair<std::uint64_t, HttpAnswer>> ended;
  transport_->Poll(ended);
  for (auto& [id, answer] : ended) {
    auto it = pending_.find(id);
    if (it == pending_.end()) continue;
    // Copied before the erase, because Answered still needs it and may itself add to pending_ by
    // starting the next exchange.
    const Pending what = it->second;
    pending_.erase(it);
    Answered(what, answer, now);
  }
  // Comes after the answers, so a wait set by one of them already holds in this frame. Send
  // returns at once while a run or a registration is out.
  if (enabled_ && !queue_.empty() && now >= notBefore_) Send();
}

void Online::Wait(const HttpAnswer& answer, double now, double fallback) {
  // The server's Retry-After goes before the fallback, and both are held to between one second and
  // an hour: a Retry-After of 0 still waits 1 s, and 7200 becomes 3600.
  double wait = answer.retryAfter >= 0 ? answer.retryAfter : fallback;
  wait = std::clamp(wait, 1.0, 3600.0);
  notBefore_ = now + wait;
}

void Online::Answered(const Pending& what, const HttpAnswer& a, double now) {
  switch (what.kind) {
    case Kind::Device: {
      registering_ = false;
      Json j;
      if (a.status == 201 && ParseJson(a.body, j)) {
        const auto id = j.Num("device");
        const auto secret = j.Str("secret");
        const auto name = j.Str("name");
        // The secret is checked as LoadFiles will check it, so a device saved here can be read
        // back. The name may be missing and is then left empty.
        if (id && *id > 0 && secret && Hex64(*secret)) {
          device_ = {static_cast<long long>(*id), *secret, name.value_or("")};
          SaveDevice();
          backoff_ = 0;
          status_ = "Online as " + device_.name;
          Send();
          // Rename was asked for before there was a device; its name could not go out until now.
          if (renaming_ == Renaming::Sending) SendName();
          return;
        }
      }
      status_ = "No device yet: " + ErrorOf(a);
      // The waiting name fails with the registration. Left at Sending, it would make Rename turn
      // away every later request.
      if (renaming_ == Renaming::Sending) renaming_ = Renaming::Refused;
      // Doubles from 5 s up to ten minutes: 5, 10, 20, 40, 80, 160, 320, then 600 from there on.
      backoff_ = std::min(std::max(backoff_ * 2, 5.0), 600.0);
      Wait(a, now, backoff_);
      return;
    }
    case Kind::Run:
      // Cleared before the answer is handled, so whatever its outcome Frame can send again once
      // the wait allows.
      sending_ = false;
      RunAnswered(what.board, a, now);
      return;
    case Kind::Name: {
      Json j;
      const auto name = a.status == 200 && ParseJson(a.body, j) ? j.Str("name") : std::nullopt;
      if (!name || name->empty()) {
        renaming_ = Renaming::Refused;
        status_ = "Name not taken: " + ErrorOf(a);
        return;
      }
      device_.name = *name;  // as the server stored it (normalised)
      SaveDevice();
      renaming_ = Renaming::Done;
      status_ = "On the boards as " + device_.name;
      boards_.clear();  // their rows show the old name
      return;
    }
    case Kind::Board: {
      engine::OnlineBoard& view = boards_[what.board];
      Json j;
      if (a.status == 200 && ParseJson(a.body, j)) {
        // Old rows go only when a good answer is in. On a failure they stay in the view, beside
        // the Failed state and its error.
        view = {};
        if (const Json* runs = j.Get("runs"); runs && runs->type == Json::Type::Array)
          for (const Json& row : runs->items)
            if (auto r = RowOf(row)) view.runs.push_back(*r);
        if (const Json* me = j.Get("me")) view.me = RowOf(*me);
        view.state = engine::OnlineBoard::State::Loaded;
      } else {
        view.state = engine::OnlineBoard::State::Failed;
        view.error = ErrorOf(a);
      }
      return;
    }
    case Kind::Ghost:
      if (a.status == 200 && !a.body.empty() && a.body.size() <= kMostRecording) {
        // Kept for as long as this object lives, so a second FetchGhost of the same run needs no
        // request.
        ghosts_[what.run] = a.body;
        ghostStates_[what.run] = Ghost::Ready;
        if (onGhost_) onGhost_(what.run, a.body);
      } else {
        ghostStates_[what.run] = Ghost::Failed;
        status_ = "The record's ghost is not to be had: " + ErrorOf(a);
      }
      return;
  }
}

void Online::RunAnswered(const std::string& board, const HttpAnswer& a, double now) {
  Json j;
  const bool json = ParseJson(a.body, j);
  // `board` belongs to the Pending copy made in Frame and not to queue_, so it is still good after
  // this erase and the callers may go on using it.
  auto drop = [&] {
    queue_.erase(board);
    SaveQueue();
  };
  switch (a.status) {
    case 200:
    case 201:
    case 202: {
      drop();
      backoff_ = 0;
      const auto rank = json ? j.Num("rank") : std::nullopt;
      const auto et = json ? j.Num("et_s") : std::nullopt;
      const std::string sent = "Sent: " + engine::FormatF3(et.value_or(0)) + " s";
      // Tested before the rank, so a run held for review is never shown with a place.
      if (a.status == 202)
        status_ = "Your run on " + BoardShown(board) + " is held for review";
      else if (rank)
        status_ = sent + ", place " + std::to_string(static_cast<int>(*rank)) + " on " + BoardShown(board);
      else
        status_ = sent + " on " + BoardShown(board) + " (a quicker run of yours is there)";
      boards_.erase(board);  // the board has changed
      return;
    }
    case 401:
      // The server does not know this secret: the run stays, the player is told.
      status_ = "The server does not know this device: " + ErrorOf(a);
      // The secret is not replaced here; the same one is tried again after the wait, ten minutes
      // unless the server names another.
      Wait(a, now, 600);
      return;
    case 429:
    case 503:
      status_ = "The server is busy; the run waits";
      // A busy server does not grow backoff_; the wait is its Retry-After or a plain 30 s.
      Wait(a, now, 30);
      return;
    case 0:
    case 500:
    default:
      // 401 and 429 have their own cases above. The other 4xx would be refused again, so the run
      // leaves the queue and stops holding up the next board: 409 drops it, while 502 falls
      // through and keeps it.
      if (a.status >= 400 && a.status < 500) {  // refused for good: 400, 404, 409, 413, 422
        status_ = "Your run on " + BoardShown(board) + " not taken: " + ErrorOf(a);
        drop();
        return;
      }
      backoff_ = std::min(std::max(backoff_ * 2, 5.0), 600.0);
      status_ = a.status == 0 ? "Offline: " + std::to_string(queue_.size()) + " run(s) wait"
                              : "Server fault; the run waits";
      Wait(a, now, backoff_);
      return;
  }
}

void Online::Rename(std::string_view name) {
  if (renaming_ == Renaming::Sending) return;
  if (!enabled_ || !transport_) {
    renaming_ = Renaming::Refused;
    status_ = "Turn ONLINE on in the settings to take a name";
    return;
  }
  // Kept in a member because the name may have to wait for a registration to be answered before it
  // can be sent.
  newName_ = std::string(name);
  renaming_ = Renaming::Sending;
  if (device_.id != 0) {
    SendName();
    return;
  }
  Register();  // the name is the device's: make one first
  // Also true when Send had already started a registration: Register then does nothing, and the
  // name goes out with that one's answer. Only a registration that could not start ends the rename
  // here.
  if (!registering_) {
    renaming_ = Renaming::Refused;
    status_ = "The server cannot be asked now";
  }
}

// Needs a device and renaming_ at Sending. Every outcome moves renaming_ on: here when the
// exchange cannot start, otherwise in Answered.
void Online::SendName() {
  HttpRequest r;
  r.method = "PUT";
  r.path = "/v1/devices/me/name";
  r.body = "{\"name\": " + JsonString(newName_) + "}";
  r.contentType = "application/json";
  r.bearer = device_.secret;
  if (!StartExchange(Kind::Name, r, "", 0)) {
    renaming_ = Renaming::Refused;
    status_ = "The server cannot be asked now";
  }
}

void Online::LoadBoard(int cls, int bike, bool far) {
  const std::string name = BoardName(BestKey{cls, bike, far});
  engine::OnlineBoard& view = boards_[name];
  // One request per board at a time. A board already loaded may be asked for again, and its old
  // rows stay until the answer comes.
  if (view.state == engine::OnlineBoard::State::Loading) return;
  if (!enabled_ || !transport_) {
    view = {};
    view.state = engine::OnlineBoard::State::Failed;
    view.error = "Turn ONLINE on in the settings to see the boards";
    return;
  }
  HttpRequest r;
  r.method = "GET";
  // Class 1, bike 2, far gives "/v1/boards/1/2/far?limit=10".
  r.path = "/v1/boards/" + std::to_string(cls) + "/" + std::to_string(bike) +
           (far ? "/far" : "/near") + "?limit=" + std::to_string(kBoardRows);
  r.bearer = device_.secret;
  if (StartExchange(Kind::Board, r, name, 0)) {
    view.state = engine::OnlineBoard::State::Loading;
  } else {
    view.state = engine::OnlineBoard::State::Failed;
    view.error = "the board cannot be asked for now";
  }
}

// Looks up without adding, and gives a shared empty board for one not asked for yet. The reference
// ends when a sent run or a new name clears the board, so callers should not hold it across
// frames.
const engine::OnlineBoard& Online::Board(int cls, int bike, bool far) const {
  static const engine::OnlineBoard kNone;
  auto it = boards_.find(BoardName(BestKey{cls, bike, far}));
  return it == boards_.end() ? kNone : it->second;
}

void Online::FetchGhost(long long run) {
  // A ghost already in calls onGhost_ again at once, even with ONLINE off. One that failed falls
  // through and is asked for anew.
  if (GhostState(run) == Ghost::Ready) {
    if (onGhost_) onGhost_(run, ghosts_[run]);
    return;
  }
  if (GhostState(run) == Ghost::Loading) return;
  if (!enabled_ || run <= 0) {
    ghostStates_[run] = Ghost::Failed;
    return;
  }
  HttpRequest r;
  r.method = "GET";
  r.path = "/v1/runs/" + std::to_string(run) + "/ghost";
  ghostStates_[run] = StartExchange(Kind::Ghost, r, "", run) ? Ghost::Loading : Ghost::Failed;
}

engine::OnlineBoards::Ghost Online::GhostState(long long run) const {
  auto it = ghostStates_.find(run);
  return it == ghostStates_.end() ? Ghost::None : it->second;
}

// Null until the ghost is in; the pointer is to the stored bytes, not a copy.
const std::string* Online::GhostBytes(long long run) const {
  auto it = ghosts_.find(run);
  return it == ghosts_.end() ? nullptr : &it->second;
}

std::string Online::BackupLines() const {
  if (device_.id <= 0) return {};
  static const char kHex[] = "0123456789abcdef";
  std::string name;
  // unsigned char matters: a UTF-8 byte from 0x80 up would be negative as a signed char and index
  // outside kHex. "Al" becomes 416c; at most the first 64 bytes are written.
  for (unsigned char c : device_.name.substr(0, 64)) {
    name += kHex[c >> 4];
    name += kHex[c & 15];
  }
  return "# online-device " + std::to_string(device_.id) + " " + device_.secret +
         "\n# online-name " + name + "\n";
}

void Online::RestoreFromBackup(std::string_view backup) {
  OnlineDevice d;
  EachLine(backup, [&d](std::string_view line) {
    const auto [hash, rest] = SplitWord(line);
    // The backup's other lines are passed over. "# online-device 7 SECRET" is split three times:
    // the hash, the kind, then the id and secret.
    if (hash != "#") return;
    const auto [kind, value] = SplitWord(rest);
    if (kind == "online-device") {
      const auto [id, secret] = SplitWord(value);
      if (!engine::ParseWhole(id, 1, LLONG_MAX, d.id)) d.id = 0;
      d.secret = std::string(secret);
    } else if (kind == "online-name" && value.size() % 2 == 0) {
      std::string name;
      for (std::size_t i = 0; i + 1 < value.size(); i += 2) {
        const int hi = HexDigit(value[i]), lo = HexDigit(value[i + 1]);
        if (hi < 0 || lo < 0) return;  // not the name's hex: the generated one stays
        name += static_cast<char>(hi * 16 + lo);
      }
      d.name = std::move(name);
    }
  });
  // Called once all lines are read, so the two may stand in either order; without a sound device
  // line nothing changes.
  RestoreDevice(d);
}

void Online::RestoreDevice(const OnlineDevice& device) {
  // A bad id or secret leaves the present device alone; a good one replaces it and is saved at
  // once. The queue stays, so waiting runs go out under the restored device.
  if (device.id <= 0 || !Hex64(device.secret)) return;
  device_ = device;
  SaveDevice();
}

namespace {
// Takes the first entry with this key that holds an int; one of another kind under the same key is
// passed over.
std::optional<std::int32_t> StoredInt(const engine::Replay& r, std::string_view key) {
  for (const engine::StoredValue& v : r.store)
    if (v.key == key && v.kind == engine::StoredValue::Kind::Int) return v.i;
  return std::nullopt;
}
}  // namespace

void OfferSoloBest(Online& online, const BestKey& key, double et, const engine::Replay& replay,
                   double now) {
  // An empty optional differs from 1 too, so a recording that does not say it was solo is not
  // offered.
  if (StoredInt(replay, Keys::SingleMode) != 1) return;
  std::string bytes, error;
  if (!engine::EncodeReplay(replay, bytes, error)) return;
  online.Offer(key, et, bytes, now);
}

void RideRecordNext(RaceBests& bests, const std::string& bytes, engine::Log& log) {
  engine::Replay replay;
  GhostRun run;
  std::string why;
  // Decoding fills `replay` before the playback uses it; `why` holds the reason from whichever of
  // the two failed.
  if (!engine::DecodeReplay(bytes, replay, why) || !ReplayGhost(replay, run, why)) {
    log.Line("the record's ghost does not play back here: " + why);
    return;
  }
  BestKey key;
  key.bikeClass = static_cast<int>(StoredInt(replay, Keys::HePlayer).value_or(-1));
  // Which key holds the chosen bike depends on the class, so the class is read first. The key
  // comes from the recording itself, and -1 marks a part it does not give.
  const char* bike = Keys::XeDangChonOf(key.bikeClass);
  key.bike = bike ? static_cast<int>(StoredInt(replay, bike).value_or(-1)) : -1;
  key.far = run.far;
  if (key.bikeClass < 0 || key.bike < 0) {
    log.Line("the record's ghost names no bike");
    return;
  }
  bests.RideNext(key, std::move(run.track));
}

}  // namespace session
