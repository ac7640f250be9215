// The player's personal bests, one per bike and distance: the best elapsed
// time, its time slip and the recording of the run (the ghost rides it). Kept
// by the front end in a "bests" folder beside the settings store, outside the
// game's keys, as one small text file and a recording per best.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "race/TimeSlip.h"

namespace engine {
class Log;
struct Replay;
}  // namespace engine

namespace session {

struct BestKey {
  int bikeClass = 0;  // "HePlayer"
  int bike = 0;       // the bike of that class
  bool far = false;   // raced to the far line

  bool operator<(const BestKey& o) const {
    return std::tie(bikeClass, bike, far) < std::tie(o.bikeClass, o.bike, o.far);
  }
  bool operator==(const BestKey&) const = default;
};

struct Best {
  double et = 0;  // the race distance's elapsed time, s
  SlipCard slip;
  std::string replay;  // its recording's file name in the folder; empty: none
};

class Bests {
 public:
  static constexpr const char* kFileName = "bests.txt";

  // `folder` empty: memory only. A missing file is a fresh start. Lines that
  // cannot be read are reported once and written back as they were; a file
  // that cannot be read whole, or is not a bests file, is reported once and
  // never written over (the bests of this session stay in memory).
  explicit Bests(std::string folder, engine::Log* log = nullptr);

  // "<the store's folder>/bests"; empty for an empty path.
  static std::string FolderBeside(const std::string& storePath);

  const Best* Find(const BestKey& key) const;
  // A new best for `key` (the caller applied IsNewBest), its recording to
  // follow through AttachReplay. False when it could not be written
  // (reported once); it stays in memory either way.
  bool Record(const BestKey& key, const SlipCard& slip, double et);
  // Keeps `replay` as the recording of `key`'s best, replacing the one before.
  bool AttachReplay(const BestKey& key, const engine::Replay& replay);
  // Reads the recording of `key`'s best. False with one line saying why.
  bool LoadReplay(const BestKey& key, engine::Replay& out, std::string& error) const;
  // Forgets a recording that can no longer be shown (reported, with `why`);
  // the time and slip stay.
  void DropReplay(const BestKey& key, const std::string& why);

  // Called after each successful write (the browser build syncs its folder).
  void SetOnSaved(std::function<void()> fn) { onSaved_ = std::move(fn); }
  const std::string& folder() const { return folder_; }
  bool writable() const { return writable_; }
  std::size_t size() const { return bests_.size(); }

 private:
  void Load();
  bool Save();
  void Report(const std::string& line);
  std::string PathOf(const std::string& name) const;

  std::string folder_;
  engine::Log* log_;
  std::map<BestKey, Best> bests_;
  std::vector<std::string> foreign_;  // unreadable lines, kept verbatim
  std::function<void()> onSaved_;
  bool writable_ = true;
  bool reportedWriteFailure_ = false;
};

}  // namespace session
