/*
 * Runs interstitials offline as small state machines driven by Tick. LoadAd starts a wait, Tick
 * ends it as loaded or failed, Show puts a loaded advert up, and CloseShown takes it down and
 * calls its handler. Callers own the adverts; the layer keeps weak references plus a raw shown_
 * pointer, which is cleared when the advert is closed, destroyed or freed.
 */
#include "engine/local_adverts.h"

#include <algorithm>

namespace engine {

class LocalAdverts::Ad : public Interstitial {
 public:
  enum class State { Idle, Loading, Loaded, Failed, Shown, Destroyed };

  Ad(LocalAdverts& owner, std::string unit) : owner_(&owner), unit_(std::move(unit)) {}
  ~Ad() override {
    // Keeps shown_ from dangling when the last holder lets go of an advert that is still up.
    if (owner_ && owner_->shown_ == this) owner_->shown_ = nullptr;
  }

  void LoadAd(const AdRequest&) override {
    if (state_ == State::Destroyed || state_ == State::Shown) return;
    state_ = State::Loading;
    elapsed_ = 0;
    // Delay and outcome are fixed when loading starts, so later changes to the layer's settings do
    // not affect this load. Even a zero delay needs one Tick before IsLoaded turns true.
    delay_ = owner_ ? owner_->loadDelay_ : 0;
    fails_ = owner_ ? owner_->failLoads_ : true;
  }
  bool IsLoaded() const override { return state_ == State::Loaded; }
  void Show() override {
    if (state_ != State::Loaded || !owner_) return;
    state_ = State::Shown;  // an interstitial is shown once
    owner_->OnShow(*this);
  }
  void Destroy() override {
    if (state_ == State::Destroyed) return;
    state_ = State::Destroyed;
    if (owner_) owner_->OnDestroy(*this);
  }

  void Advance(double seconds) {
    if (state_ != State::Loading) return;
    elapsed_ += seconds;
    // The small margin absorbs rounding: ten steps of 0.1 add up to just under 1.0 and would
    // otherwise miss a one-second delay by a tick.
    if (elapsed_ + 1e-9 >= delay_) state_ = fails_ ? State::Failed : State::Loaded;
  }
  void Detach() { owner_ = nullptr; }
  const std::string& unit() const { return unit_; }

 private:
  LocalAdverts* owner_;
  std::string unit_;
  State state_ = State::Idle;
  double elapsed_ = 0;
  double delay_ = 0;
  bool fails_ = false;
};

LocalAdverts::~LocalAdverts() {
  // Adverts still held by someone must not reach back into a dead layer.
  for (auto& w : ads_)
    if (auto ad = w.lock()) ad->Detach();
}

void LocalAdverts::Initialize(std::string_view appId) {
  initialized_ = true;
  appId_ = std::string(appId);
}

std::shared_ptr<Interstitial> LocalAdverts::CreateInterstitial(std::string_view adUnitId) {
  auto ad = std::make_shared<Ad>(*this, std::string(adUnitId));
  // Drops entries whose adverts are gone, so the list does not grow with every advert ever
  // created.
  ads_.erase(std::remove_if(ads_.begin(), ads_.end(), [](auto& w) { return w.expired(); }),
             ads_.end());
  ads_.push_back(ad);
  return ad;
}

void LocalAdverts::Tick(double unscaledSeconds) {
  for (auto& w : ads_)
    if (auto ad = w.lock()) ad->Advance(unscaledSeconds);
}

void LocalAdverts::OnShow(Ad& ad) {
  shown_ = &ad;
  ++shownCount_;
}

void LocalAdverts::OnDestroy(Ad& ad) {
  // A destroyed advert takes its overlay with it (its scene may be gone).
  if (shown_ == &ad) shown_ = nullptr;
}

void LocalAdverts::CloseShown() {
  if (!shown_) return;
  Ad* ad = shown_;
  // Cleared before the handler runs, so an advert the handler shows is not wiped afterwards. The
  // closed advert stays in Shown, where LoadAd and Show both refuse it; showing again takes a new
  // one.
  shown_ = nullptr;
  // Copied first: the handler usually destroys the advert and clears it.
  auto closed = ad->OnAdClosed;
  if (closed) closed();
}

std::string_view LocalAdverts::shownText() const {
  return shown_ ? std::string_view("DRAG BIKE - tune every gear, beat every rival") : "";
}

std::string_view LocalAdverts::shownUnit() const {
  // The view points into the advert's own string, so it must not be kept beyond that advert's
  // life.
  return shown_ ? std::string_view(shown_->unit()) : "";
}

}  // namespace engine
