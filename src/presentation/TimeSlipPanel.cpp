/*
 * Draws the result's time slip and shift chart from a TimeSlip that it only reads. The first
 * Update with a slip lays out the parts; later ones compare the slip, launch, options and decimal
 * separator with what was last shown and redraw only on a difference. SetBest marks the panel
 * dirty, so a best that arrives late still gets drawn. A redraw fills both riders' rows, then the
 * gaps to the best, then the chart. Missing marks become dashes, and scene parts left null are
 * mostly skipped.
 */
#include "presentation/TimeSlipPanel.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "engine/format.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/ui.h"

namespace {

using engine::Color;

constexpr Color kValue{255, 255, 255, 255};
constexpr Color kOpponent{200, 208, 224, 255};
constexpr Color kRed{255, 70, 60, 255};
constexpr Color kAhead{90, 240, 120, 255};
constexpr Color kDim{150, 160, 180, 255};
// The HUD's shift-result colours, so the chart reads like the race did.
constexpr Color kPerfect{0, 253, 221, 255};
constexpr Color kEarly{255, 245, 0, 255};
constexpr Color kLate{255, 60, 40, 255};
constexpr const char* kNone = "\u2014";

// Scene distances are divided by this before they are shown: 72 units are 20 m.
constexpr double kUnitsPerMetre = 3.6;

// Every label here fits the string's own buffer (15 bytes), so rewriting one
// mid-race allocates nothing.
void Set(engine::Text* t, std::string_view s, Color c) {
  // The text is compared first so that an unchanged label is not rewritten. The colour is set
  // regardless, because the same words or figure can need another colour.
  if (!t) return;
  if (t->text != s) t->text.assign(s.data(), s.size());
  t->color = c;
}

// Update calls this on each tick, so SetActive is reached only when the state really changes.
void Show(engine::GameObject* o, bool on) {
  if (o && o->activeSelf() != on) o->SetActive(on);
}

// "60 ft" / "18 m": a mark's distance in the player's units.
void DistanceCaption(char (&buf)[16], double units, const engine::PlayerOptions& o) {
  // ShownDistance takes metres, so the scene units are converted first. snprintf cuts anything
  // past 15 characters instead of overrunning the buffer.
  const double shown = engine::ShownDistance(units / kUnitsPerMetre, o);
  std::snprintf(buf, sizeof buf, "%.0f %s", shown, engine::DistanceUnit(o));
}

// Trap columns hold speeds in km/h and the others seconds. This test picks the unit, the number of
// decimals and which sign of a gap is ahead.
bool IsTrap(std::size_t column) {
  return column == TimeSlipPanel::kEighthTrap || column == TimeSlipPanel::kQuarterTrap;
}

// Maps a column to its field of the card, so the rows can be filled by one loop. An empty optional
// means the card has no figure there, which the callers draw as a dash; it is not a zero.
std::optional<double> Value(const SlipCard& c, std::size_t column) {
  switch (column) {
    case TimeSlipPanel::kReaction: return c.reaction_s;
    case TimeSlipPanel::k60: return c.t60ft_s;
    case TimeSlipPanel::k330: return c.t330ft_s;
    case TimeSlipPanel::kEighthEt: return c.eighth_et_s;
    case TimeSlipPanel::kEighthTrap: return c.eighth_trap_kmh;
    case TimeSlipPanel::k1000: return c.t1000ft_s;
    case TimeSlipPanel::kQuarterEt: return c.quarter_et_s;
    case TimeSlipPanel::kQuarterTrap: return c.quarter_trap_kmh;
    default: return std::nullopt;
  }
}

engine::Text* Label(engine::GameObject* o) {
  return o ? o->GetComponent<engine::Text>() : nullptr;
}

void Place(engine::GameObject* o, float x, float y, float w, float h) {
  if (!o) return;
  if (auto* r = o->GetComponent<engine::RectTransform>()) {
    r->offset = {x, y};
    r->size = {w, h};
  }
}

}  // namespace

// Being called is itself information: bestsKept_ turns true even for nullopt, which tells "no best
// yet" from "no bests here". dirty_ makes the next Update redraw, since the best is not among the
// values Update compares.
void TimeSlipPanel::SetBest(std::optional<SlipCard> best) {
  best_ = best;
  bestsKept_ = true;
  dirty_ = true;
}

// Only Content is hidden and the caption changed. Update does not look at open_, so the figures
// need no refresh of their own when the slip is opened again.
void TimeSlipPanel::SetOpen(bool open) {
  open_ = open;
  Show(Content, open);
  if (ToggleCaption) ToggleCaption->text.assign(open ? "HIDE SLIP" : "TIME SLIP");
}

// The tests run left to right, so slip is not followed while null. A missing best goes to
// IsNewBest as a null pointer.
bool TimeSlipPanel::showsNewBest() const {
  return bestsKept_ && slip && IsNewBest(slip->player(), slip->far(), best_ ? &*best_ : nullptr);
}

// Brings the scene in line with open_, including a SetOpen made before the first tick.
void TimeSlipPanel::Start() { SetOpen(open_); }

void TimeSlipPanel::Update() {
  // Layout waits until here because it needs the slip: the distance decides how many columns there
  // are. It runs once, so far() must be settled before the first Update that has a slip.
  if (!slip) return;
  if (!laidOut_) Layout();
  // Without a TopTaken object the top counts as free. activeInHierarchy also covers a notice
  // hidden through one of its parents.
  const bool topFree = !(TopTaken && TopTaken->activeInHierarchy());
  Show(Chart, topFree);
  Show(Table, true);
  const engine::PlayerOptions& o = game().playerOptions();
  const char sep = numberFormat().decimalSeparator;
  // Each value compared here must be stored again in Refresh; one left out there would cause a
  // redraw on every tick.
  if (dirty_ || !(slip->player() == shownPlayer_) || !(slip->opponent() == shownOpponent_) ||
      slip->shiftCount() != shownShifts_ || slip->launch().done != shownLaunch_ ||
      !(o == shownOptions_) || sep != shownSeparator_)
    Refresh();
}

// Where each part goes, in reference units from the top of the screen. The
// chart sits above the banner, the table between the result's rows and its
// buttons, "NEW BEST" right of the numbers (the owner's mirror). A level board
// stands beside the banner, so a championship win keeps the same places.
struct TimeSlipPanel::Spots {
  float tableTop, headH, rowH, headFont, rowFont, captionFont;
  float chartTop, chartH, lineH, gaugeH, chartFont;
  engine::Vec2 newBest, newBestSize;
  float newBestFont;
};
// The values follow the order of the fields in Spots. The table is 34 + 3 * 44 = 166 high and so
// spans 410 to 576, while the chart spans 8 to 112.
const TimeSlipPanel::Spots TimeSlipPanel::kSpots{410, 34, 44, 26, 30, 26, 8, 104, 34, 16, 26,
                                                     {560, 276}, {300, 72}, 44};

void TimeSlipPanel::Layout() {
  laidOut_ = true;
  const Spots& p = kSpots;
  // On the near line the columns end with kEighthTrap, so five share the 1200 left beside the
  // captions, 240 each. On the far line all eight are shown, 150 each.
  const std::size_t shown = slip->far() ? kColumns : kEighthTrap + 1;
  const float colW = (kWidth - kCaptionW) / static_cast<float>(shown);
  Place(Table, 0, p.tableTop, kWidth, p.headH + 3 * p.rowH);
  for (std::size_t c = 0; c < kColumns; ++c) {
    // Columns past the shown ones are hidden but still placed, which puts them outside the table's
    // width.
    const bool on = c < shown;
    const float x = kCaptionW + colW * static_cast<float>(c);
    Show(headers[c].object, on);
    Place(headers[c].object, x, 0, colW, p.headH);
    if (headers[c].text) headers[c].text->fontSize = p.headFont;
    for (std::size_t r = 0; r < kRows; ++r) {
      Show(cells[r][c].object, on);
      Place(cells[r][c].object, x, p.headH + p.rowH * static_cast<float>(r), colW, p.rowH);
      if (cells[r][c].text) cells[r][c].text->fontSize = p.rowFont;
    }
  }
  for (std::size_t r = 0; r < kRows; ++r) {
    Place(rowCaptions[r].object, 14, p.headH + p.rowH * static_cast<float>(r), kCaptionW - 14,
          p.rowH);
    if (rowCaptions[r].text) rowCaptions[r].text->fontSize = p.captionFont;
  }
  // Only the size is set here, a square of 0.42 of the row height; the position stays as the scene
  // has it.
  for (engine::GameObject* light : redLights) {
    const float size = p.rowH * 0.42f;
    if (auto* rt = light ? light->GetComponent<engine::RectTransform>() : nullptr)
      rt->size = {size, size};
  }
  Place(NewBest, p.newBest.x, p.newBest.y, p.newBestSize.x, p.newBestSize.y);
  if (auto* t = NewBest ? NewBest->GetComponent<engine::Text>() : nullptr)
    t->fontSize = p.newBestFont;
  LayoutChart();
}

// The launch on the left, then one cell a shift, at least four cells wide.
void TimeSlipPanel::LayoutChart() {
  // Runs from Layout and again from FillChart when the number of cells changes. It also renews
  // gaugeW_, which FillChart uses to place the markers.
  const Spots& p = kSpots;
  // Fewer than four shifts still get four cells, so the first ones do not stretch over the whole
  // chart; more than six are held to the six cells that exist.
  laidCells_ = std::clamp<std::size_t>(slip->shiftCount(), 4, kChartCells);
  Place(Chart, 0, p.chartTop, kWidth, p.chartH);
  const float line = (p.chartH - 8) / 3;
  for (std::size_t i = 0; i < launch.size(); ++i) {
    Place(launch[i], 16, 4 + line * static_cast<float>(i), kLaunchW - 16, line);
    if (auto* t = launch[i] ? launch[i]->GetComponent<engine::Text>() : nullptr)
      t->fontSize = p.chartFont;
  }
  // With four cells each is (1400 - 250) / 4 = 287.5 wide, and its gauge 247.5 after a margin of
  // 20 on each side.
  const float cellW = (kWidth - kLaunchW) / static_cast<float>(laidCells_);
  gaugeW_ = cellW - 40;
  const float span = kGaugeTo - kGaugeFrom;
  // The PERFECT band, progress 85 to 100, on a gauge that runs from 40 to 115. On a gauge 247.5
  // wide it goes from 45 / 75 = 0.6, at 148.5, to 60 / 75 = 0.8, at 198.
  const float from = (85 - kGaugeFrom) / span * gaugeW_, to = (100 - kGaugeFrom) / span * gaugeW_;
  for (std::size_t i = 0; i < kChartCells; ++i) {
    ChartCell& c = chart[i];
    Place(c.object, kLaunchW + cellW * static_cast<float>(i), 0, cellW, p.chartH);
    Place(c.gears, 0, 4, cellW, p.lineH);
    Place(c.verdict, 0, 4 + p.lineH, cellW, p.lineH);
    Place(c.gauge, 20, p.chartH - p.gaugeH - 8, gaugeW_, p.gaugeH);
    Place(c.window, from, 0, to - from, p.gaugeH);
    for (engine::GameObject* o : {c.gears, c.verdict})
      if (auto* t = o ? o->GetComponent<engine::Text>() : nullptr) t->fontSize = p.chartFont;
    if (auto* m = c.marker ? c.marker->GetComponent<engine::RectTransform>() : nullptr)
      m->size = {p.gaugeH + 6, p.gaugeH + 6};
  }
}

// Takes the copies that Update compares against before drawing anything; the rows are then filled
// from these copies, so what is shown and what is remembered agree.
void TimeSlipPanel::Refresh() {
  dirty_ = false;
  const engine::PlayerOptions& o = game().playerOptions();
  shownPlayer_ = slip->player();
  shownOpponent_ = slip->opponent();
  shownShifts_ = slip->shiftCount();
  shownLaunch_ = slip->launch().done;
  shownOptions_ = o;
  shownSeparator_ = numberFormat().decimalSeparator;

  char buf[16];
  Set(headers[kReaction].text, "R/T", kDim);
  DistanceCaption(buf, slip_marks::k60ft, o);
  Set(headers[k60].text, buf, kDim);
  DistanceCaption(buf, slip_marks::k330ft, o);
  Set(headers[k330].text, buf, kDim);
  DistanceCaption(buf, slip->nearDistance(), o);
  Set(headers[kEighthEt].text, buf, kDim);
  DistanceCaption(buf, slip_marks::k1000ft, o);
  Set(headers[k1000].text, buf, kDim);
  DistanceCaption(buf, slip->farDistance(), o);
  Set(headers[kQuarterEt].text, buf, kDim);
  std::snprintf(buf, sizeof buf, "TRAP %s", engine::SpeedUnit(o));
  Set(headers[kEighthTrap].text, buf, kDim);
  Set(headers[kQuarterTrap].text, buf, kDim);

  Set(rowCaptions[kPlayerRow].text, "YOU", kValue);
  Set(rowCaptions[kOpponentRow].text, "OPPONENT", kOpponent);
  Set(rowCaptions[kBestRow].text, "VS BEST", kDim);
  if (auto* t = Label(Note)) {
    // Which clock each figure is on, and the trap's length, in the player's units.
    char note[96];
    std::snprintf(note, sizeof note,
                  "R/T: reaction to green   times: ET from the start line, s   TRAP: over the "
                  "last %.0f %s",
                  engine::ShownDistance(slip_marks::kTrap / kUnitsPerMetre, o), engine::DistanceUnit(o));
    Set(t, note, kDim);
  }
  // The opponent's row gets the raced flag so that a run without an opponent shows dashes and no
  // red light. The best row compares the player's card only.
  FillRow(kPlayerRow, shownPlayer_, true);
  FillRow(kOpponentRow, shownOpponent_, slip->opponentRaced());
  FillBestRow(shownPlayer_);
  Show(NewBest, showsNewBest());
  FillChart();
}

// Fills one rider's row, for kPlayerRow or kOpponentRow only: redLights has just these two
// entries. With raced false the card is not read, and each column gets a dash.
void TimeSlipPanel::FillRow(Row row, const SlipCard& card, bool raced) {
  const engine::PlayerOptions& o = game().playerOptions();
  const Color base = row == kPlayerRow ? kValue : kOpponent;
  for (std::size_t c = 0; c < kColumns; ++c) {
    const std::optional<double> v = raced ? Value(card, c) : std::nullopt;
    if (!v) {
      Set(cells[row][c].text, kNone, kDim);
      continue;
    }
    // Traps are converted to the player's speed unit and get one decimal; times stay in seconds.
    const std::string s = IsTrap(c) ? engine::FormatFixed(engine::ShownSpeed(*v, o), 1,
                                                          numberFormat())
                                    : engine::FormatF3(*v, numberFormat());
    Set(cells[row][c].text, s, base);
  }
  // A clutch let go before the lamp is a red light.
  const bool red = raced && (card.falseStart || (card.reaction_s && *card.reaction_s < 0));
  // Passing the cell's own text back leaves the words alone and changes just the colour. A false
  // start without a reaction time therefore keeps its dash, now red.
  if (red) Set(cells[row][kReaction].text, cells[row][kReaction].text->text, kRed);
  Show(redLights[row], red);
}

// Each gap is this run minus the best, so both cards need the mark; otherwise the cell shows a
// dash.
void TimeSlipPanel::FillBestRow(const SlipCard& run) {
  const engine::PlayerOptions& o = game().playerOptions();
  for (std::size_t c = 0; c < kColumns; ++c) {
    const std::optional<double> mine = Value(run, c);
    const std::optional<double> theirs = best_ ? Value(*best_, c) : std::nullopt;
    // The zeros only stand in for missing marks so that the sign tests below can run; the check
    // that follows drops those columns before any gap is worked out.
    const double a = mine.value_or(0), b = theirs.value_or(0);
    // A red light is a foul, not a quicker reaction: it has no gap to show.
    const bool redLight = c == kReaction && (run.falseStart || a < 0 || b < 0);
    if (!bestsKept_ || !mine || !theirs || redLight) {
      Set(cells[kBestRow][c].text, kNone, kDim);
      continue;
    }
    // Times: less is ahead. Traps: more is ahead.
    const bool trap = IsTrap(c);
    // Both speeds are converted before subtracting, so the gap is in the unit of the rows above.
    // An ET of 7.212 against 7.300 gives -0.088, which is ahead; a trap of 151.2 against 150.0
    // gives +1.2, also ahead.
    const double gap = trap ? engine::ShownSpeed(a, o) - engine::ShownSpeed(b, o) : a - b;
    std::string s = engine::FormatFixed(gap, trap ? 1 : 3, numberFormat());
    // Level is what reads level: a gap under the last digit shown has no sign.
    const bool level = s.find_first_not_of("0.,") == std::string::npos;
    // Only a minus comes with the number itself, so the plus is added here. A gap of 0.0004 s
    // reads 0.000 and stays white without a sign.
    if (s[0] != '-' && !level) s.insert(s.begin(), '+');
    const bool ahead = trap ? gap > 0 : gap < 0;
    Set(cells[kBestRow][c].text, s, level ? kValue : ahead ? kAhead : kRed);
  }
}

void TimeSlipPanel::FillChart() {
  // Compares cell counts, not shift counts: going from two shifts to three keeps four cells and
  // needs no new layout, while a fifth shift narrows the cells to 230. This must come before the
  // markers are placed, as it changes gaugeW_.
  if (laidCells_ != std::clamp<std::size_t>(slip->shiftCount(), 4, kChartCells)) LayoutChart();
  const TimeSlip::Launch& l = slip->launch();
  char buf[16];
  Set(Label(launch[0]), "LAUNCH", kDim);
  // revs is a percentage already, while charge is a fraction: 0.5 is shown as 50%.
  if (l.done) {
    std::snprintf(buf, sizeof buf, "revs %s%%", engine::FormatF0(l.revs).c_str());
    Set(Label(launch[1]), buf, kValue);
    std::snprintf(buf, sizeof buf, "charge %s%%", engine::FormatF0(l.charge * 100).c_str());
    Set(Label(launch[2]), buf, kValue);
  } else {
    Set(Label(launch[1]), "revs \u2014", kDim);
    Set(Label(launch[2]), "charge \u2014", kDim);
  }
  for (std::size_t i = 0; i < kChartCells; ++i) {
    ChartCell& cell = chart[i];
    const bool on = i < slip->shiftCount();
    Show(cell.object, on);
    // A hidden cell keeps its old content, which is written anew before the cell is next seen in
    // use.
    if (!on) continue;
    const TimeSlip::Shift& s = slip->shift(i);
    std::snprintf(buf, sizeof buf, "%d\u2192%d %s%%", s.from, s.to,
                  engine::FormatF0(s.progress).c_str());
    Set(Label(cell.gears), buf, kDim);
    // Shape, word and colour each tell the verdict: a disc in the window, a
    // ring before it, a square past it. A shift below the early band is one
    // the race did not judge: no verdict and no marker.
    const char* word = "early";
    // Early is the starting value, and the branches below replace it for the other verdicts. For
    // None the shape stays a ring, but the marker is hidden.
    const char* shape = "ring";
    Color colour = kEarly;
    if (s.verdict == TimeSlip::Verdict::Perfect) {
      word = "PERFECT", shape = "round", colour = kPerfect;
    } else if (s.verdict == TimeSlip::Verdict::Late) {
      word = "late", shape = "", colour = kLate;
    } else if (s.verdict == TimeSlip::Verdict::None) {
      word = "not judged", colour = kDim;
    }
    Set(Label(cell.verdict), word, colour);
    Show(cell.marker, s.verdict != TimeSlip::Verdict::None);
    if (auto* img = cell.marker ? cell.marker->GetComponent<engine::Image>() : nullptr) {
      if (img->sprite != shape) img->sprite.assign(shape);
      img->color = colour;
    }
    if (auto* rt = cell.marker ? cell.marker->GetComponent<engine::RectTransform>() : nullptr) {
      // The same scale as the PERFECT band: progress 90 is 50 / 75 of the gauge, or 165 on one
      // 247.5 wide. Progress outside 40 to 115 is held at the nearer end so the marker stays on
      // the gauge.
      const float f = std::clamp((s.progress - kGaugeFrom) / (kGaugeTo - kGaugeFrom), 0.0f, 1.0f);
      rt->offset.x = f * gaugeW_;
    }
  }
}
