// The result overlay's time slip and shift chart: both riders' marks side by
// side, the gap to the player's best at each mark, "NEW BEST" when the run
// beat it, and each shift of the player's against the PERFECT window. The
// front end hands it the best once a race scene has loaded.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "engine/component.h"
#include "engine/player_options.h"
#include "race/TimeSlip.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

class TimeSlipPanel : public engine::Component {
 public:
  // Columns of the slip, in the order shown; the far marks only on the far line.
  enum Column : std::size_t { kReaction, k60, k330, kEighthEt, kEighthTrap, k1000, kQuarterEt,
                              kQuarterTrap, kColumns };
  enum Row : std::size_t { kPlayerRow, kOpponentRow, kBestRow, kRows };
  static constexpr std::size_t kChartCells = 6;  // a bike has at most six gears

  struct Cell {
    engine::GameObject* object = nullptr;
    engine::Text* text = nullptr;
  };
  struct ChartCell {
    engine::GameObject* object = nullptr;   // hidden while there is no such shift
    engine::GameObject* gears = nullptr;    // label "1→2 88%"
    engine::GameObject* verdict = nullptr;  // label "PERFECT"
    engine::GameObject* gauge = nullptr;    // the progress scale
    engine::GameObject* window = nullptr;   // its PERFECT part
    engine::GameObject* marker = nullptr;   // shape by verdict, placed along the gauge
  };

  // Scene wiring (set by the builder).
  TimeSlip* slip = nullptr;
  engine::GameObject* Content = nullptr;       // everything the toggle opens and closes
  engine::Text* ToggleCaption = nullptr;       // on the toggle control
  engine::GameObject* Table = nullptr;         // the slip's rows
  engine::GameObject* Chart = nullptr;         // the shift chart
  engine::GameObject* NewBest = nullptr;       // "NEW BEST" label
  engine::GameObject* Note = nullptr;          // label: which clock the figures are on
  // Shown a while over the top of the result (the ghost's last gap): the part
  // of the slip up there waits until it has gone.
  engine::GameObject* TopTaken = nullptr;
  std::array<Cell, kColumns> headers{};
  std::array<Cell, kRows> rowCaptions{};
  std::array<std::array<Cell, kColumns>, kRows> cells{};
  std::array<engine::GameObject*, 2> redLights{};  // beside each rider's reaction
  std::array<engine::GameObject*, 3> launch{};  // labels: caption, revs, charge
  std::array<ChartCell, kChartCells> chart{};

  // Progress the gauge shows, left edge to right edge: the early band starts
  // at 50, the window is 85..100, past it is late.
  static constexpr float kGaugeFrom = 40, kGaugeTo = 115;

  // Once per race scene, before or after its first tick; nullopt: bests are
  // kept but there is none yet. Never called: no bests here (no gaps, no
  // "NEW BEST").
  void SetBest(std::optional<SlipCard> best);
  const std::optional<SlipCard>& best() const { return best_; }
  bool open() const { return open_; }
  void SetOpen(bool open);
  void Toggle() { SetOpen(!open_); }
  // What the panel shows right now: the player's run is a new best.
  bool showsNewBest() const;

  void Start() override;
  void Update() override;

 private:
  struct Spots;
  static const Spots kSpots;
  static constexpr float kWidth = 1400, kCaptionW = 200, kLaunchW = 250;
  void Refresh();
  void Layout();
  void FillRow(Row row, const SlipCard& card, bool raced);
  void FillBestRow(const SlipCard& run);
  void FillChart();
  void LayoutChart();

  std::optional<SlipCard> best_;
  bool bestsKept_ = false;
  bool open_ = true;
  bool dirty_ = true;
  bool laidOut_ = false;
  std::size_t laidCells_ = 0;  // chart cells the width is shared by
  float gaugeW_ = 0;
  // What was last shown, so the labels are written only when it changes.
  SlipCard shownPlayer_, shownOpponent_;
  std::size_t shownShifts_ = 0;
  bool shownLaunch_ = false;
  engine::PlayerOptions shownOptions_;
  char shownSeparator_ = 0;
};
