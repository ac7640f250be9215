// The race scene's interstitial-advert holder: requests an advert when one is
// due ("ADcount" at 0 or below) and shows it when the result screen asks.
#pragma once

#include <memory>
#include <string>

#include "engine/adverts.h"
#include "engine/component.h"

class InterstitialAD : public engine::Component {
 public:
  std::string adID;                                     // advert-unit identifier (scene data)
  std::shared_ptr<engine::Interstitial> interstitial;  // empty when none was requested

  void Awake() override;
  void OnDestroy() override;
  void HandleOnAdClosed();
  void ShowInterstitialAD();

 private:
  void RequestInterstitial();
};
