// The game's side of the online boards (docs/online-api.md): the ONLINE
// choice, the device the server knows this copy of the game by, the queue of
// personal bests still to send (the quickest unsent run per board, kept in the
// per-user folder, so a run raced offline goes out later), and the boards
// and record ghosts the leaderboard screen shows. Nothing is sent until the
// player turns ONLINE on. The HTTP itself is the front end's (libcurl on the
// desktop, fetch in the browser), handed in as an HttpTransport and polled
// once a frame, so nothing here blocks or needs a thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/online_boards.h"
#include "session/bests.h"

namespace engine {
class Log;
struct Replay;
}  // namespace engine

namespace session {

class RaceBests;

struct HttpRequest {
  std::string method;       // "GET", "POST", "PUT"
  std::string path;         // from the server's root: "/v1/runs"
  std::string body;
  std::string contentType;  // empty: none
  std::string bearer;       // the device's secret; empty: no Authorization
};

struct HttpAnswer {
  int status = 0;          // 0: no answer (offline, refused, timed out)
  std::string body;
  double retryAfter = -1;  // seconds from Retry-After; < 0: none
};

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // Starts `request` as exchange `id`; false when it cannot start now.
  virtual bool Start(std::uint64_t id, const HttpRequest& request) = 0;
  // Moves the exchanges on and hands back those that ended since the last call.
  virtual void Poll(std::vector<std::pair<std::uint64_t, HttpAnswer>>& ended) = 0;
};

// "CLASS-BIKE-near|far", as the server names a board.
std::string BoardName(const BestKey& key);

struct OnlineDevice {
  long long id = 0;    // 0: none yet
  std::string secret;  // 64 hex digits
  std::string name;
};

class Online : public engine::OnlineBoards {
 public:
  static constexpr const char* kDeviceFile = "online-device.txt";
  static constexpr const char* kQueueFile = "online-queue.txt";
  static constexpr int kBoardRows = 10;
  static constexpr std::size_t kMostRecording = 16 * 1024;  // the server's cap

  // `folder`: the per-user folder (the device and the queue live there);
  // empty: memory only. `transport` may be null (no network at all).
  Online(std::string folder, HttpTransport* transport);

  // The player's ONLINE choice (engine::PlayerOptions::online); off at first.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on, double now);

  // A new personal best of a solo run with its recording (as written): queued
  // for its board when no quicker run waits there, and sent when ONLINE is on.
  void Offer(const BestKey& board, double et, const std::string& recording, double now);
  // Sends what waits (the game's start, after each race).
  void Flush(double now);
  // The network is back (the browser says so): no more waiting out an offline spell.
  void BackOnline(double now);
  // Once a frame: answers in, retries when their wait is over.
  void Frame(double now);

  // engine::OnlineBoards, for the leaderboard screen.
  void LoadBoard(int cls, int bike, bool far) override;
  const engine::OnlineBoard& Board(int cls, int bike, bool far) const override;
  void FetchGhost(long long run) override;
  Ghost GhostState(long long run) const override;
  std::string Status() const override { return status_; }
  std::string Name() const override { return device_.name; }
  // PUT /v1/devices/me/name, after registering the device if it has none;
  // the name as the server stored it becomes the device's.
  void Rename(std::string_view name) override;
  Renaming RenameState() const override { return renaming_; }
  // "# online-device ID SECRET" and "# online-name HEX" (the name's UTF-8 in
  // hex: a backup line is plain ASCII); empty without a device.
  std::string BackupLines() const override;
  void RestoreFromBackup(std::string_view backup) override;

  // A record's ghost once it is in: its recording as the server sent it.
  const std::string* GhostBytes(long long run) const;
  // Called when a fetched ghost is in (the front end has the next race ride it).
  void SetOnGhost(std::function<void(long long run, const std::string& bytes)> fn) {
    onGhost_ = std::move(fn);
  }

  std::size_t waiting() const { return queue_.size(); }
  const OnlineDevice& device() const { return device_; }
  // The device from a restored save backup.
  void RestoreDevice(const OnlineDevice& device);
  // Called after each write of the folder's files (the browser syncs it).
  void SetOnSaved(std::function<void()> fn) { onSaved_ = std::move(fn); }

 private:
  struct Queued {
    double et = 0;
    std::string recording;
  };
  enum class Kind { Device, Run, Board, Ghost, Name };
  struct Pending {
    Kind kind;
    std::string board;  // Run, Board
    long long run = 0;  // Ghost
  };

  void LoadFiles();
  void SaveDevice();
  void SaveQueue();
  void Send();
  void Register();
  void SendName();
  bool StartExchange(Kind kind, HttpRequest request, std::string board, long long run);
  void Answered(const Pending& what, const HttpAnswer& answer, double now);
  void RunAnswered(const std::string& board, const HttpAnswer& answer, double now);
  void Wait(const HttpAnswer& answer, double now, double fallback);
  std::string PathOf(const std::string& name) const;
  // The folder's files, through the game's bounded reader and whole-file writer;
  // a failure other than a missing file is said on the status line.
  bool ReadFolderFile(const std::string& name, std::size_t most, const char* what, std::string& out);
  bool WriteFolderFile(const std::string& name, std::string_view bytes);

  std::string folder_;
  HttpTransport* transport_;
  bool enabled_ = false;
  OnlineDevice device_;
  std::map<std::string, Queued> queue_;  // by board name
  std::map<std::uint64_t, Pending> pending_;
  std::map<std::string, engine::OnlineBoard> boards_;
  std::map<long long, std::string> ghosts_;
  std::map<long long, Ghost> ghostStates_;
  std::uint64_t nextId_ = 1;
  double now_ = 0;
  double notBefore_ = 0;  // no run goes out before this (Retry-After, offline)
  double backoff_ = 0;
  bool registering_ = false, sending_ = false;
  Renaming renaming_ = Renaming::None;
  std::string newName_;  // asked for, not yet answered
  std::string status_;
  std::function<void()> onSaved_;
  std::function<void(long long, const std::string&)> onGhost_;
};

// A new best's recording handed to the boards' queue when it was a solo run
// (the boards rank solo runs only).
void OfferSoloBest(Online& online, const BestKey& key, double et, const engine::Replay& replay,
                   double now);
// A record's ghost, as the server sent it, for the next race of its bike and
// distance; a recording that does not play back here is logged and dropped.
void RideRecordNext(RaceBests& bests, const std::string& bytes, engine::Log& log);

}  // namespace session
