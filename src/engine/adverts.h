// The advertising layer: exactly the operations the game needs from an
// interstitial-advert service. The default implementation (LocalAdverts) is
// local and offline.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct AdRequest {};  // no options

class Interstitial {
 public:
  virtual ~Interstitial() = default;
  virtual void LoadAd(const AdRequest& request) = 0;  // completes in the background
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
  // Raised after the player closes a shown advert.
  std::function<void()> OnAdClosed;
};

class Adverts {
 public:
  virtual ~Adverts() = default;
  virtual void Initialize(std::string_view appId) = 0;
  virtual std::shared_ptr<Interstitial> CreateInterstitial(std::string_view adUnitId) = 0;
  // Advanced once per tick with real (unscaled) time: loading progresses here.
  virtual void Tick(double unscaledSeconds) = 0;
  // The advert on screen, if any; the front end draws it and its close control.
  virtual bool Showing() const = 0;
  virtual void CloseShown() = 0;
};

// No adverts at all: nothing ever loads.
class NoAdverts : public Adverts {
 public:
  void Initialize(std::string_view) override {}
  std::shared_ptr<Interstitial> CreateInterstitial(std::string_view) override;
  void Tick(double) override {}
  bool Showing() const override { return false; }
  void CloseShown() override {}
};

}  // namespace engine
