/*
 * Turns one HTTP request into one response. Handle builds a fresh Call for each attempt; its Route
 * splits the target, picks a handler by path and then by method, and the handler reaches the
 * database through Boards. Routes that act for a device pass through WithDevice, which looks the
 * secret up by its hash first. Submitting a run takes rate-limit tokens before the recording is
 * raced again, so a refused request costs no verification. Handlers return refusals as ordinary
 * responses, while database errors and a busy verifier travel as exceptions that Handle turns into
 * 500 or 503.
 */
#include "server/api.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "server/boards.h"
#include "server/crypto.h"
#include "server/names.h"

namespace server {
namespace {

using nlohmann::json;

// Bounds the rename body; recordings have their own, larger limit in Submit.
constexpr std::size_t kMaxJsonBody = 1024;

// What the rate limits allow, per minute and per hour.
constexpr double kDeviceBurst = 20, kDevicePerSecond = 10.0 / 60;
// Each pair is a bucket's capacity and its refill per second. The device pair above gives one
// token back every 6 seconds, this one every second.
constexpr double kAddressBurst = 60, kAddressPerSecond = 60.0 / 60;
// Five at once, then one more every 3600 / 5 = 720 seconds.
constexpr double kNewDevicesBurst = 5, kNewDevicesPerSecond = 5.0 / 3600;

Response Json(int status, const json& j) {
  Response r;
  r.status = status;
  r.body = j.dump();
  return r;
}

Response Error(int status, const std::string& why, int retryAfter = -1) {
  Response r = Json(status, {{"error", why}});
  r.retryAfter = retryAfter;
  return r;
}

// Empty segments are skipped, so "/v1//runs/" gives "v1" and "runs". The parts are views into the
// path, whose text must outlive them.
std::vector<std::string_view> Split(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t at = 0;
  while (at < path.size()) {
    if (path[at] == '/') {
      ++at;
      continue;
    }
    const std::size_t end = std::min(path.find('/', at), path.size());
    parts.push_back(path.substr(at, end - at));
    at = end;
  }
  return parts;
}

bool Whole(std::string_view s, std::int64_t lo, std::int64_t hi, std::int64_t& v) {
  // Any number of 18 characters fits in 64 bits, so parsing cannot overflow.
  if (s.empty() || s.size() > 18) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used up, so "12x" fails. A number outside the range has already been
  // written to v, so callers must not use v after false.
  return ec == std::errc() && p == s.data() + s.size() && v >= lo && v <= hi;
}

// "limit=N" from the query; `fallback` when it is not there.
bool QueryInt(std::string_view query, std::string_view key, std::int64_t lo, std::int64_t hi,
              std::int64_t fallback, std::int64_t& v) {
  v = fallback;
  for (std::string_view rest = query; !rest.empty();) {
    const std::size_t amp = std::min(rest.find('&'), rest.size());
    std::string_view pair = rest.substr(0, amp);
    rest = amp < rest.size() ? rest.substr(amp + 1) : std::string_view{};
    const std::size_t eq = pair.find('=');
    if (pair.substr(0, eq) != key) continue;
    // The first pair with this key decides. "limit" without a value, or with one out of range, is
    // an error and does not fall back to the default.
    return eq != std::string_view::npos && Whole(pair.substr(eq + 1), lo, hi, v);
  }
  return true;
}

json EntryJson(const Entry& e) {
  return {{"rank", e.rank}, {"name", e.name}, {"et_s", e.et}, {"run", e.run}};
}

json RunJson(const RunInfo& r) {
  json j = {{"run", r.run},
            {"board", BoardName(r.board.playerClass, r.board.bike, r.board.far)},
            {"sim", r.board.sim},
            {"et_s", r.et}};
  j["rank"] = r.rank ? json(*r.rank) : json(nullptr);
  return j;
}

// Rounded up so the client does not return too early, and at least 1: 0.2 gives 1 and 5.1 gives 6.
int RetrySeconds(double s) { return std::max(1, static_cast<int>(std::ceil(s))); }

// Lives for one attempt. It keeps references to the options and the request, and query_ is a view
// into the request's target, so it must not outlive them.
class Call {
 public:
  Call(const ApiOptions& o, const Request& q, Sql& sql) : o_(o), q_(q), boards_(sql) {}

  Response Route() {
    const std::string_view target = q_.target;
    const std::size_t qm = target.find('?');
    const std::string_view path = target.substr(0, qm);
    query_ = qm == std::string_view::npos ? std::string_view{} : target.substr(qm + 1);
    const auto p = Split(path);
    if (p.empty() || p[0] != "v1") return Error(404, "no such route (the API is under /v1/)");
    const std::string_view m = q_.method;
    // Used once a path has matched, so a wrong method answers 405 while an unknown path falls
    // through to 404.
    auto only = [&](std::string_view method, auto&& fn) -> Response {
      if (m != method) return Error(405, "this route takes " + std::string(method));
      return fn();
    };
    if (p.size() == 2 && p[1] == "health") return only("GET", [&] { return Health(); });
    if (p.size() == 2 && p[1] == "devices") return only("POST", [&] { return NewDevice(); });
    if (p.size() == 3 && p[1] == "devices" && p[2] == "me")
      return only("GET", [&] { return WithDevice([&](const Device& d) { return DeviceJson(d); }); });
    if (p.size() == 4 && p[1] == "devices" && p[2] == "me" && p[3] == "name")
      return only("PUT", [&] { return WithDevice([&](const Device& d) { return Rename(d); }); });
    if (p.size() == 2 && p[1] == "runs")
      return only("POST", [&] { return WithDevice([&](const Device& d) { return Submit(d); }); });
    if (p.size() >= 3 && p.size() <= 4 && p[1] == "runs") {
      std::int64_t id = 0;
      // Text that is no positive whole number answers like an id nobody has, before any query is
      // made.
      if (!Whole(p[2], 1, INT64_MAX / 2, id)) return Error(404, "no such run");
      if (p.size() == 3) return only("GET", [&] { return RunOf(id); });
      if (p[3] == "ghost") return only("GET", [&] { return GhostOf(id); });
    }
    if (p.size() == 5 && p[1] == "boards") return only("GET", [&] { return Board(p); });
    return Error(404, "no such route");
  }

 private:
  Response Health() {
    // The count is thrown away; the query is there so that a failing database makes this route
    // fail too, through the handlers in Handle.
    boards_.RunCount();
    return Json(200, {{"ok", true}, {"sim", o_.sim}});
  }

  // Returns true with the refusal filled in when the bucket is empty. A call that passes has spent
  // a token, so call it once per bucket and request.
  bool Limited(const std::string& key, double burst, double perSecond, Response& refusal) {
    if (!o_.limits) return false;
    double wait = 0;
    if (boards_.Take(key, burst, perSecond, o_.now(), wait)) return false;
    refusal = Error(429, "too many requests: try again in " + std::to_string(RetrySeconds(wait)) +
                             " s",
                    RetrySeconds(wait));
    return true;
  }

  Response NewDevice() {
    Response refusal;
    // The prefixes n:, a: and d: keep the three kinds of bucket apart in one table.
    if (Limited("n:" + q_.address, kNewDevicesBurst, kNewDevicesPerSecond, refusal)) return refusal;
    // 32 bytes make the 64 digits WithDevice expects. Only the hash goes to the boards, so the
    // secret cannot be read back later.
    const std::string secret = RandomHex(32);
    const Device d = boards_.CreateDevice(Sha256Hex(secret), o_.now());
    return Json(201, {{"device", d.id}, {"secret", secret}, {"name", d.name}});
  }

  template <class F>
  Response WithDevice(F&& fn) {
    std::string_view auth = q_.authorization;
    if (auth.empty()) return Error(401, "no Authorization: send 'Bearer SECRET'");
    // 7 characters for "Bearer " and 64 for the secret. The digits themselves are not checked; a
    // wrong one finds no device.
    if (!auth.starts_with("Bearer ") || auth.size() != 7 + 64)
      return Error(401, "Authorization is 'Bearer' and the device's 64-digit secret");
    const auto d = boards_.DeviceBySecret(Sha256Hex(auth.substr(7)));
    if (!d) return Error(401, "no device has this secret");
    return fn(*d);
  }

  Response DeviceJson(const Device& d) { return Json(200, {{"device", d.id}, {"name", d.name}}); }

  Response Rename(const Device& d) {
    if (q_.body.size() > kMaxJsonBody) return Error(413, "a JSON body is at most 1 KiB");
    // With exceptions off, malformed JSON comes back as a discarded value and is answered with
    // 400; a throw would end as 500 in Handle. The contains test must precede j["name"], since
    // reading a missing key of a const object is undefined.
    const json j = json::parse(q_.body, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("name") || !j["name"].is_string())
      return Error(400, "the body is {\"name\": \"...\"}");
    const NameCheck c = CheckName(j["name"].get<std::string>());
    if (!c.ok) return Error(400, c.error);
    if (!boards_.Rename(d.id, c.name, c.skeleton))
      return Error(409, "another rider's name reads the same");
    return Json(200, {{"device", d.id}, {"name", c.name}});
  }

  Response Submit(const Device& d) {
    Response refusal;
    // The address is charged first, so a request refused by the device's bucket has still spent an
    // address token.
    if (Limited("a:" + q_.address, kAddressBurst, kAddressPerSecond, refusal) ||
        Limited("d:" + std::to_string(d.id), kDeviceBurst, kDevicePerSecond, refusal))
      return refusal;
    if (q_.body.size() > kMaxRecordingBytes) return Error(413, "a recording is at most 16 KiB");
    const Verdict v = o_.verify(q_.body);
    if (!v.ok()) {
      // The run is refused, but the count is kept: Review looks for quick reactions from devices
      // without a false start.
      if (v.falseStart) boards_.NoteFalseStart(d.id);
      return Error(v.status, v.error);
    }
    const bool held = QuickerThanPossible(v, o_.bestPossible);
    const Submitted s = boards_.Submit(d.id, o_.sim, v, held, o_.now());
    json j = RunJson(s.run);
    switch (s.outcome) {
      case Submitted::Outcome::New: return Json(201, j);
      case Submitted::Outcome::Again: return Json(200, j);
      case Submitted::Outcome::Held:
        j["rank"] = nullptr;
        j["held"] = "review";
        return Json(202, j);
      case Submitted::Outcome::Taken: break;
    }
    return Error(409, "this run is on the board already, sent by another device");
  }

  std::optional<RunInfo> Shown(std::int64_t id) {
    auto r = boards_.Run(id);
    // Held, hidden and dropped runs answer exactly like missing ones.
    if (!r || r->status != kRanked) return std::nullopt;
    return r;
  }

  Response RunOf(std::int64_t id) {
    const auto r = Shown(id);
    if (!r) return Error(404, "no such run");
    json j = RunJson(*r);
    j["name"] = r->name;
    return Json(200, j);
  }

  Response GhostOf(std::int64_t id) {
    const auto g = boards_.Ghost(id);
    if (!g) return Error(404, "no such run");
    Response r;
    r.body = *g;
    r.contentType = "application/octet-stream";
    return r;
  }

  Response Board(const std::vector<std::string_view>& p) {
    std::int64_t cls = 0, bike = 0, limit = 10;
    if (!Whole(p[2], 0, 3, cls)) return Error(404, "no such class (0 to 3)");
    if (!Whole(p[3], 0, 999, bike) || !BikeExists(static_cast<int>(cls), static_cast<int>(bike)))
      return Error(404, "no such bike in class " + std::to_string(cls));
    if (p[4] != "near" && p[4] != "far") return Error(404, "no such distance (near or far)");
    if (!QueryInt(query_, "limit", 1, 100, 10, limit)) return Error(400, "limit is 1 to 100");
    const BoardKey key{o_.sim, static_cast<int>(cls), static_cast<int>(bike), p[4] == "far"};
    json runs = json::array();
    for (const Entry& e : boards_.Top(key, static_cast<int>(limit))) runs.push_back(EntryJson(e));
    json j = {{"board", BoardName(key.playerClass, key.bike, key.far)},
              {"sim", o_.sim},
              {"runs", runs},
              {"me", nullptr},
              {"around", json::array()}};
    // The secret is optional here, but once sent it must be right: a bad one fails the whole
    // request instead of giving the plain board.
    if (!q_.authorization.empty()) {
      const Response who = WithDevice([&](const Device& d) {
        if (auto me = boards_.Me(key, d.id)) {
          j["me"] = EntryJson(*me);
          for (const Entry& e : boards_.Around(key, *me, 2)) j["around"].push_back(EntryJson(e));
        }
        // The rows went into j by reference; this default response only carries status 200 to the
        // check below.
        return Response{};
      });
      if (who.status != 200) return who;
    }
    return Json(200, j);
  }

  const ApiOptions& o_;
  const Request& q_;
  Boards boards_;
  std::string_view query_;
};

}  // namespace

Response Api::Handle(const Request& request, Sql& sql) const {
  // A connection the database dropped (it restarted) is found out only by
  // the next query on it: once more on a fresh one before the client is told
  // to wait. A submission whose commit went through is found the second time
  // by its hash, so nothing is stored twice.
  for (int attempt = 0;; ++attempt) {
    try {
      return Call(o_, request, sql).Route();
    } catch (const VerifierBusy&) {
      // Caught ahead of std::exception, its base, which would otherwise answer 500.
      return Error(503, "the verifier is busy: try again shortly", 1);
    } catch (const DbError& e) {
      sql.Rollback();
      // The second attempt runs the whole route again, so it may also take rate-limit tokens
      // again.
      if (e.away && attempt == 0) continue;
      if (e.away) return Error(503, "the boards are away for a moment: try again shortly", 1);
      return Error(500, "a fault on the server");
    } catch (const std::exception&) {
      sql.Rollback();
      return Error(500, "a fault on the server");
    }
  }
}

}  // namespace server
