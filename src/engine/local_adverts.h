// The default advertising layer: local and offline. An interstitial finishes
// loading after a configurable delay of real time advanced by Tick (or fails,
// for tests); Show puts a full-screen house advert up until CloseShown, which
// raises the advert's OnAdClosed. No network.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/adverts.h"

namespace engine {

class LocalAdverts : public Adverts {
 public:
  explicit LocalAdverts(double loadDelaySeconds = 1.0, bool failLoads = false)
      : loadDelay_(loadDelaySeconds < 0 ? 0 : loadDelaySeconds), failLoads_(failLoads) {}
  ~LocalAdverts() override;
  LocalAdverts(const LocalAdverts&) = delete;
  LocalAdverts& operator=(const LocalAdverts&) = delete;

  void Initialize(std::string_view appId) override;
  std::shared_ptr<Interstitial> CreateInterstitial(std::string_view adUnitId) override;
  void Tick(double unscaledSeconds) override;
  bool Showing() const override { return shown_ != nullptr; }
  void CloseShown() override;

  // Settings for adverts loaded from now on.
  void SetLoadDelay(double seconds) { loadDelay_ = seconds < 0 ? 0 : seconds; }
  void SetFailLoads(bool fail) { failLoads_ = fail; }

  bool initialized() const { return initialized_; }
  const std::string& appId() const { return appId_; }
  int shownCount() const { return shownCount_; }
  // What the front end draws while Showing(): the house advert's text and the
  // advert unit it stands in for.
  std::string_view shownText() const;
  std::string_view shownUnit() const;

  class Ad;  // the interstitial handed out; public for the implementation only

 private:
  friend class Ad;
  void OnShow(Ad& ad);
  void OnDestroy(Ad& ad);

  double loadDelay_;
  bool failLoads_;
  bool initialized_ = false;
  std::string appId_;
  std::vector<std::weak_ptr<Ad>> ads_;
  Ad* shown_ = nullptr;
  int shownCount_ = 0;
};

}  // namespace engine
