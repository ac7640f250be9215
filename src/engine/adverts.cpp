/*
 * Supplies an interstitial that never reports itself loaded and never raises OnAdClosed, so
 * callers get an object rather than null.
 */
#include "engine/adverts.h"

namespace engine {

namespace {
class NeverLoads : public Interstitial {
 public:
  void LoadAd(const AdRequest&) override {}
  bool IsLoaded() const override { return false; }
  void Show() override {}
  void Destroy() override {}
};
}  // namespace

std::shared_ptr<Interstitial> NoAdverts::CreateInterstitial(std::string_view) {
  return std::make_shared<NeverLoads>();
}

}  // namespace engine
