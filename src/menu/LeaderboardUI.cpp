/*
 * Runs a panel that shows the online runs for one class, bike and distance, lets the player race
 * the first run's ghost, and holds a rename page. Open picks the board from the settings, Ask
 * requests it, and Update redraws while the panel is open, so replies are picked up by polling.
 * racing_ is the run whose ghost is awaited, 0 for none; nameAsked_ marks a rename awaiting its
 * answer. While the rename page is up, Update polls only that.
 */
#include "menu/LeaderboardUI.h"

#include <string>

#include "data/Keys.h"
#include "engine/game.h"
#include "engine/format.h"
#include "engine/game_object.h"
#include "engine/online_boards.h"
#include "engine/settings_store.h"
#include "engine/text_safety.h"
#include "engine/ui.h"

namespace {
std::string Seconds(double et) { return engine::FormatF3(et) + " s"; }
}  // namespace

bool LeaderboardUI::isOpen() const { return Panel && Panel->activeSelf(); }

void LeaderboardUI::Open() {
  if (isOpen()) return;
  // The board of the bike the garage has chosen, over the distance last raced.
  cls_ = static_cast<int>(store().GetInt(Keys::HePlayer));
  const char* key = Keys::XeDangChonOf(cls_);
  // A class without a key falls back to bike 0.
  bike_ = key ? static_cast<int>(store().GetInt(key)) : 0;
  far_ = store().GetInt(Keys::DuongChay) == 1;
  racing_ = 0;
  if (Title && BikeName) Title->text = BikeName(cls_, bike_);
  hidden_.clear();
  for (engine::GameObject* o : Covers)
    if (o && o->activeSelf()) {
      // Only covers that were active are remembered, so Close does not reveal one that was already
      // hidden before Open.
      hidden_.push_back(o);
      o->SetActive(false);
    }
  if (Panel) Panel->SetActive(true);
  Ask();
}

void LeaderboardUI::Close() {
  if (!isOpen()) return;
  // Leaves the rename page first, so that BoardPanel is active again at the next Open.
  CloseName();
  if (Panel) Panel->SetActive(false);
  for (engine::GameObject* o : hidden_) o->SetActive(true);
  hidden_.clear();
}

void LeaderboardUI::PickDistance(bool far) {
  if (far == far_) return;
  far_ = far;
  // Gives up waiting for a ghost of the other distance; otherwise its arrival would start a race
  // over the newly picked one.
  racing_ = 0;
  Ask();
}

void LeaderboardUI::Ask() {
  if (engine::OnlineBoards* boards = game().onlineBoards(); boards && game().playerOptions().online)
    boards->LoadBoard(cls_, bike_, far_);
  Show();
}

void LeaderboardUI::RaceTheRecord() {
  engine::OnlineBoards* boards = game().onlineBoards();
  if (!boards || !game().playerOptions().online) return;
  const engine::OnlineBoard& board = boards->Board(cls_, bike_, far_);
  if (board.state != engine::OnlineBoard::State::Loaded || board.runs.empty()) return;
  // The first row supplies the ghost; the guard above ensures there is one.
  racing_ = board.runs.front().run;
  boards->FetchGhost(racing_);
  Show();
}

void LeaderboardUI::Update() {
  if (!isOpen()) return;
  if (isNaming()) {
    ShowName();
    return;
  }
  Show();
  engine::OnlineBoards* boards = game().onlineBoards();
  if (!boards || racing_ == 0) return;
  using Ghost = engine::OnlineBoards::Ghost;
  const Ghost g = boards->GhostState(racing_);
  if (g == Ghost::Ready) {
    // A solo run of this bike over this distance: the race its ghost rides.
    racing_ = 0;
    // Both settings are stored before the scene change, so the new scene can read them from its
    // start.
    store().SetInt(Keys::DuongChay, far_ ? 1 : 0);
    store().SetInt(Keys::SingleMode, 1);
    game().LoadScene("2k");
  } else if (g == Ghost::Failed) {
    racing_ = 0;
  }
}

void LeaderboardUI::Show() {
  if (Near) {
    Near->SetIsOnWithoutNotify(!far_);
    // The chosen distance's toggle is locked, so a press cannot switch it off and leave neither
    // on.
    Near->interactable = far_;
  }
  if (Far) {
    Far->SetIsOnWithoutNotify(far_);
    Far->interactable = !far_;
  }
  engine::OnlineBoards* boards = game().onlineBoards();
  const bool online = boards && game().playerOptions().online;
  // Gives the reference below something lasting to bind to when the boards are offline.
  static const engine::OnlineBoard kNone;
  const engine::OnlineBoard& board = online ? boards->Board(cls_, bike_, far_) : kNone;
  using State = engine::OnlineBoard::State;
  for (int i = 0; i < kRows; ++i) {
    const Row& row = Rows[static_cast<std::size_t>(i)];
    // Rows beyond the loaded runs are blanked: with 3 runs, rows 0 to 2 get text and the rest
    // become empty.
    const bool has = board.state == State::Loaded && i < static_cast<int>(board.runs.size());
    const engine::OnlineRow* r = has ? &board.runs[static_cast<std::size_t>(i)] : nullptr;
    if (row.rank) row.rank->text = r ? std::to_string(r->rank) : "";
    if (row.name) row.name->text = r ? engine::Printable(r->name) : "";
    if (row.et) row.et->text = r ? Seconds(r->et) : "";
  }
  if (Me) {
    if (board.state == State::Loaded && board.me)
      Me->text = "YOU: " + std::to_string(board.me->rank) + ".  " + Seconds(board.me->et);
    else if (board.state == State::Loaded)
      Me->text = "YOU: no run here yet (a solo best is sent when ONLINE is on)";
    else
      Me->text = "";
  }
  if (Status) {
    // The order sets the priority. The last branch may use boards because online is true only when
    // boards is not null.
    if (!online) Status->text = kNoBoards;
    else if (racing_ != 0) Status->text = "Fetching the record's ghost...";
    else if (board.state == State::Loading) Status->text = "Asking the server...";
    else if (board.state == State::Failed) Status->text = engine::Printable(board.error);
    else if (board.state == State::Loaded && board.runs.empty()) Status->text = "No runs on this board yet.";
    else Status->text = engine::Printable(boards->Status());
  }
  if (RaceRecord)
    RaceRecord->interactable = online && racing_ == 0 && board.state == State::Loaded && !board.runs.empty();
  if (Rename) Rename->interactable = game().playerOptions().online && racing_ == 0;
}

bool LeaderboardUI::isNaming() const { return NamePanel && NamePanel->activeSelf(); }

void LeaderboardUI::OpenName() {
  if (isNaming() || !NamePanel) return;
  engine::OnlineBoards* boards = game().onlineBoards();
  // A name longer than the limit is cut, so the field starts within the bound that Type keeps.
  name_ = boards ? boards->Name().substr(0, kMostName) : "";
  nameAsked_ = false;
  refusal_.clear();
  if (BoardPanel) BoardPanel->SetActive(false);
  NamePanel->SetActive(true);
  ShowName();
}

void LeaderboardUI::CloseName() {
  if (!isNaming()) return;
  NamePanel->SetActive(false);
  if (BoardPanel) BoardPanel->SetActive(true);
  Show();
}

void LeaderboardUI::Type(char c) {
  // Input is ignored while a request is pending, so the field keeps showing the name that was
  // sent.
  if (nameAsked_ || name_.size() >= kMostName) return;
  name_ += c;
  refusal_.clear();
  ShowName();
}

void LeaderboardUI::Erase() {
  if (nameAsked_ || name_.empty()) return;
  name_.pop_back();
  refusal_.clear();
  ShowName();
}

void LeaderboardUI::SubmitName() {
  if (nameAsked_ || name_.size() < kLeastName || name_.size() > kMostName) return;
  engine::OnlineBoards* boards = game().onlineBoards();
  if (!boards || !game().playerOptions().online) {
    refusal_ = kNoBoards;
    ShowName();
    return;
  }
  boards->Rename(name_);
  nameAsked_ = true;
  ShowName();
}

void LeaderboardUI::ShowName() {
  engine::OnlineBoards* boards = game().onlineBoards();
  using Renaming = engine::OnlineBoards::Renaming;
  const Renaming state = boards ? boards->RenameState() : Renaming::None;
  // Requires nameAsked_, so that a Done left from an earlier rename does not close a freshly
  // opened page.
  if (nameAsked_ && state == Renaming::Done) {
    nameAsked_ = false;
    CloseName();
    Ask();  // the board's rows show the new name
    return;
  }
  if (nameAsked_ && state != Renaming::Sending) {  // refused, or never sent
    nameAsked_ = false;
    refusal_ = boards ? boards->Status() : kNoBoards;
  }
  // The underscore serves as a cursor and disappears once the name is full.
  if (NameText) NameText->text = engine::Printable(name_) + (name_.size() < kMostName ? "_" : "");
  if (NameOk)
    NameOk->interactable =
        !nameAsked_ && name_.size() >= kLeastName && name_.size() <= kMostName;
  if (NameStatus) {
    if (nameAsked_) NameStatus->text = "Asking the server...";
    else if (!refusal_.empty()) NameStatus->text = engine::Printable(refusal_);
    else NameStatus->text = "Your name on the boards: 3 to 16 letters, digits, - _ .";
  }
}
