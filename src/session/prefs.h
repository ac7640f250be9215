// The front end's own preferences (sound, volume, the first-start guide): a
// small text file of `key=value` lines beside the settings store. It is not
// one of the game's keys, so erasing progress keeps it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Log;
}

namespace session {

class Prefs {
 public:
  // `path` empty: memory only. A missing file is a fresh start; lines that are
  // not `key=value` are reported once and written back as they were.
  explicit Prefs(std::string path, engine::Log* log = nullptr);

  int GetInt(std::string_view key, int def) const;
  float GetFloat(std::string_view key, float def) const;  // finite values only
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);  // a non-finite value is ignored

  // Writes the file if anything changed since the last save: a temporary file
  // (owner-only) renamed over the old one, so a crash leaves one or the other.
  // False on failure, reported once; the values stay in memory.
  bool Save();
  // Called after each successful write (the browser build syncs its folder).
  void SetOnSaved(std::function<void()> fn) { onSaved_ = std::move(fn); }

  const std::string& path() const { return path_; }
  bool dirty() const { return dirty_; }
  // Changes wait to be written and the last write did not fail since the
  // latest of them: a folder that cannot be written is not tried every frame.
  bool saveDue() const { return dirty_ && !failedSinceChange_; }

 private:
  void Load();
  void Report(const std::string& line);
  void Set(std::string_view key, std::string value);

  std::string path_;
  engine::Log* log_;
  std::map<std::string, std::string, std::less<>> values_;
  std::vector<std::string> foreign_;  // unreadable lines, kept verbatim
  std::function<void()> onSaved_;
  bool dirty_ = false;
  bool writable_ = true;  // false once the file could not be read whole
  bool reportedFailure_ = false;
  bool failedSinceChange_ = false;
};

}  // namespace session
