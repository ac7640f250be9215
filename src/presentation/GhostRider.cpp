#include "presentation/GhostRider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "data/Keys.h"
#include "engine/format.h"
#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/physics.h"
#include "engine/settings_store.h"
#include "engine/ui.h"
#include "race/GameConTroller.h"
#include "race/TimeSlip.h"

namespace {

// Scales track units to metres for mark names: a mark at 360 units reads "100 M".
constexpr double kUnitsPerMetre = 3.6;

constexpr engine::Color kAhead{90, 255, 120, 255};
constexpr engine::Color kBehind{255, 90, 70, 255};
constexpr engine::Color kLevel{255, 255, 255, 255};

}  // namespace

double GhostTrack::DistanceAt(double at, std::size_t& cursor) const {
  if (empty()) return 0;
  const std::size_t n = t.size();
  if (cursor >= n || t[cursor] > at) cursor = 0;  // a clock that went back starts over
  if (at <= t[0]) return d[0];
  while (cursor + 1 < n && t[cursor + 1] <= at) ++cursor;
  if (cursor + 1 >= n) return d[n - 1];
  const double span = t[cursor + 1] - t[cursor];
  // Two samples at the same time would divide by zero, so the earlier one is used. Otherwise,
  // samples of 10 at 1.0 s and 20 at 1.5 s give 15 at 1.25 s.
  const double k = span > 0 ? (at - t[cursor]) / span : 0;
  return d[cursor] + (d[cursor + 1] - d[cursor]) * k;
}

std::optional<double> GhostTrack::TimeAt(double distance) const {
  if (empty()) return std::nullopt;
  if (d[0] >= distance) return t[0];
  // Stopping at the first sample that reaches the distance means the one before it fell short, so
  // the divisor is positive even if the bike rolled back at some point.
  for (std::size_t i = 1; i < t.size(); ++i)
    if (d[i] >= distance)
      return t[i - 1] + (t[i] - t[i - 1]) * (distance - d[i - 1]) / (d[i] - d[i - 1]);
  return std::nullopt;
}

const char* GhostRider::MarkName(std::size_t mark) {
  static const char* const kNames[kMarks] = {"60 FT", "330 FT", "1/8 MILE", "1000 FT", "1/4 MILE"};
  return mark < kMarks ? kNames[mark] : "";
}

void GhostRider::Awake() {
  // Read before the race controller moves the finish to the far line.
  startZ_ = StartLine ? StartLine->transform().position().z : 0;
  if (Player1) {
    laneX_ = Player1->transform().position().x;
    // The front lies half the box's length beyond its centre: centre 0.2 and length 2 give an
    // offset of 1.2. Without a collider the object's origin counts as the front.
    if (auto* box = Player1->GetComponent<engine::Collider>())
      frontOffset_ = box->center.z + box->size.z * 0.5f;
  }
  const double nearD = NearLine ? NearLine->transform().position().z - startZ_ : 0;
  const double farD = FarLine ? FarLine->transform().position().z - startZ_ : 0;
  // The order must match the Mark enum and MarkName, since all are indexed by the same number.
  markD_ = {slip_marks::k60ft, slip_marks::k330ft, nearD, slip_marks::k1000ft, farD};
  if (GapText) {
    gapText_ = GapLabel ? GapLabel->GetComponent<engine::Text>() : nullptr;
    if (gapText_) gapText_->text.reserve(48);  // set mid-race without allocating
    GapText->SetActive(false);
  }
  if (Bike) Bike->SetActive(false);
}

bool GhostRider::Ride(GhostTrack track) {
  if (track.empty() || !game().playerOptions().ghost) return false;
  track_ = std::move(track);
  cursor_ = 0;
  // A near race stops at the near line: the far marks are not raced.
  const double finish = raceDistance();
  for (std::size_t m = 0; m < kMarks; ++m) {
    const bool raced = markD_[m] <= finish;
    ghostAt_[m] = raced ? track_.TimeAt(markD_[m]) : std::nullopt;
    gaps_[m].reset();
  }
  ghostStart_ = track_.TimeAt(0);
  riding_ = true;
  ghostD_ = track_.d.front();
  Place();
  if (Bike) Bike->SetActive(true);
  return true;
}

double GhostRider::raceDistance() const {
  return store().GetInt(Keys::DuongChay) == 1 ? markD_[kQuarter] : markD_[kEighth];
}

void GhostRider::Place() {
  // The track gives the front's position, so the offset is taken off to place the object's origin.
  // It is the player's offset, which lines the two fronts up at equal distances.
  transform().SetPosition(
      {static_cast<float>(laneX_), 0, static_cast<float>(startZ_ + ghostD_ - frontOffset_)});
  if (WheelRadius <= 0) return;
  // Whole turns dropped first: a float angle of thousands of degrees is coarse.
  const double turns = ghostD_ / (2 * 3.141592653589793 * WheelRadius);
  // With a radius of 0.33, 10 units are about 4.823 turns; the whole 4 are dropped and 0.823
  // becomes about 296 degrees.
  const auto degrees = static_cast<float>((turns - std::floor(turns)) * 360);
  for (engine::GameObject* w : Wheels)
    if (w) w->transform().localRotation = engine::Quat::Euler(degrees, 0, 0);
}

void GhostRider::ShowGap(std::size_t mark, double gap) {
  gaps_[mark] = gap;
  if (!gapText_ || !GapText) return;
  // "ET 60 FT  +0.042": the sign always shown, as a stopwatch split is read.
  // In metres the mark is named by its distance, as the time slip names it;
  // ET, as the slip's VS BEST row, from the start line.
  const std::string figure = engine::FormatF3(gap, numberFormat());
  const bool zero = figure.find_first_not_of("0.,") == std::string::npos;
  std::string& s = gapText_->text;
  s.assign("ET ");
  if (game().playerOptions().feet) {
    s.append(MarkName(mark));
  } else {
    char name[16];
    std::snprintf(name, sizeof name, "%.0f M", markD_[mark] / kUnitsPerMetre);
    s.append(name);
  }
  s.append("  ");
  if (!zero && gap > 0) s.push_back('+');
  s.append(figure);
  gapText_->color = zero ? kLevel : gap < 0 ? kAhead : kBehind;
  GapText->SetActive(true);
  hideGapAt_ = time().unscaledTime() + GapShownFor;  // slow motion would hold it up
}

void GhostRider::Update() {
  if (MovesAtResult && !gapMoved_ && GameConTroller::DaCoKetQua && GapText)
    if (auto* r = GapText->GetComponent<engine::RectTransform>()) {
      gapMoved_ = true;
      r->anchor = r->pivot = {0.5f, 0};
      r->offset = ResultOffset;
    }
  if (!riding_ && !recording_) return;
  // The settings can be changed from the pause: the ghost follows them.
  const bool shown = riding_ && game().playerOptions().ghost;
  if (Bike && Bike->activeSelf() != shown) Bike->SetActive(shown);
  if (GapText && GapText->activeSelf() && (!shown || time().unscaledTime() >= hideGapAt_))
    GapText->SetActive(false);

  // Hours into a session a float go time is a millisecond off its tick: the
  // same run would read as a gap.
  if (!goT_ && slip && slip->goTime()) goT_ = slip->goTime();
  if (!goT_ && !slip && GameConTroller::BatDauDem && gct) goT_ = gct->GoTime();
  if (!goT_) return;
  const double rt = time().time() - *goT_;
  if (riding_) {
    ghostD_ = track_.DistanceAt(rt, cursor_);
    Place();
  }

  if (!Player1) return;
  const double pd = Player1->transform().position().z + frontOffset_ - startZ_;
  if (recording_ && (recording_->t.empty() || rt > recording_->t.back())) {
    recording_->t.push_back(rt);
    recording_->d.push_back(pd);
  }
  if (sampled_ && pd > lastD_) {
    auto crossing = [&](double d) { return lastT_ + (rt - lastT_) * (d - lastD_) / (pd - lastD_); };
    if (!playerStart_ && lastD_ < 0 && pd >= 0) playerStart_ = crossing(0);
    for (std::size_t m = 0; m < kMarks; ++m) {
      if (gaps_[m] || !ghostAt_[m] || !ghostStart_ || !playerStart_ || lastD_ >= markD_[m] ||
          pd < markD_[m])
        continue;
      const double gap = (crossing(markD_[m]) - *playerStart_) - (*ghostAt_[m] - *ghostStart_);
      if (shown)
        ShowGap(m, gap);
      else
        gaps_[m] = gap;
    }
  }
  sampled_ = true;
  lastT_ = rt;
  lastD_ = pd;
}
