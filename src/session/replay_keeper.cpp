/*
 * Turns each replay the recorder finishes into the next numbered file in one folder. The folder is
 * the only record of what exists: every save lists it again, takes the highest number plus one,
 * writes, and then deletes the lowest numbers. Files whose names don't fit the pattern are neither
 * counted nor deleted.
 */
#include "session/replay_keeper.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "engine/number_text.h"
#include "engine/settings_store.h"

namespace session {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefix = "race-";
constexpr const char* kSuffix = ".replay";

// The number of a file we wrote, or -1 for anything else in the folder.
long long Number(const std::string& name) {
  const std::string_view n(name);
  const std::string_view prefix(kPrefix), suffix(kSuffix);
  // The size check comes first so that at least one character is left between prefix and suffix:
  // "race-.replay" is refused here, "race-000012.replay" leaves "000012" and gives 12.
  if (n.size() <= prefix.size() + suffix.size() || !n.starts_with(prefix) || !n.ends_with(suffix))
    return -1;
  const std::string_view digits = n.substr(prefix.size(), n.size() - prefix.size() - suffix.size());
  long long v = -1;
  return engine::ParseWhole(digits, 0, std::numeric_limits<long long>::max(), v) ? v : -1;
}

}  // namespace

ReplayKeeper::ReplayKeeper(std::string folder, int keep)
    : folder_(std::move(folder)), keep_(std::max(1, keep)), recorder_("2k") {
  // The callback holds this object's address, so the keeper must stay where it was built for as
  // long as the recorder can finish a replay.
  recorder_.onFinished = [this](const engine::Replay& r) { Keep(r); };
}

std::string ReplayKeeper::FolderBeside(const std::string& storePath) {
  if (storePath.empty()) return {};
  // A bare "settings.db" has no parent path, so its replays go to "./replays".
  fs::path dir = fs::path(storePath).parent_path();
  return ((dir.empty() ? fs::path(".") : dir) / "replays").string();
}

void ReplayKeeper::Keep(const engine::Replay& replay) {
  std::error_code ec;
  engine::MakeOwnerOnlyFolders(folder_);  // recordings hold the store's values: owner only
  std::vector<std::pair<long long, fs::path>> ours;
  for (const auto& entry : fs::directory_iterator(folder_, ec)) {
    const long long n = Number(entry.path().filename().string());
    if (n >= 0) ours.emplace_back(n, entry.path());
  }
  // Sorted by parsed number, not by name, so 1000000 still comes after 999999 once the six padded
  // digits are outgrown.
  std::sort(ours.begin(), ours.end());
  const long long next = ours.empty() ? 1 : ours.back().first + 1;
  char name[40];
  std::snprintf(name, sizeof name, "%s%06lld%s", kPrefix, next, kSuffix);
  std::string error;
  // A failed write returns before the deletion below, so no old race is lost for one that was not
  // written. The message is printed once per keeper.
  if (!engine::SaveReplay((fs::path(folder_) / name).string(), replay, error)) {
    if (!warned_) std::fprintf(stderr, "dragbike: races are not recorded: %s\n", error.c_str());
    warned_ = true;
    return;
  }
  // The new file is the newest; drop the oldest beyond the number kept.
  const std::size_t excess = ours.size() + 1 > static_cast<std::size_t>(keep_)
                                 ? ours.size() + 1 - static_cast<std::size_t>(keep_)
                                 : 0;
  // With 20 kept and 20 already there, excess is 21 - 20 = 1 and only the lowest number goes.
  for (std::size_t i = 0; i < excess; ++i) fs::remove(ours[i].second, ec);
}

}  // namespace session
