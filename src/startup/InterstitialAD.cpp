/*
 * An advert lives here from Awake, which requests one only while the stored count is 0 or below,
 * until it is closed or the component is destroyed. Showing needs a loaded advert and sets the
 * count to 5, so a later Awake requests nothing while it stays positive.
 */
#include "startup/InterstitialAD.h"

#include "data/Keys.h"
#include "engine/game.h"
#include "engine/settings_store.h"

void InterstitialAD::Awake() {
  if (store().GetInt(Keys::ADcount) <= 0) RequestInterstitial();
}

void InterstitialAD::RequestInterstitial() {
  interstitial = game().adverts().CreateInterstitial(adID);
  interstitial->OnAdClosed = [this] { HandleOnAdClosed(); };
  interstitial->LoadAd(engine::AdRequest{});
}

void InterstitialAD::ShowInterstitialAD() {
  if (!interstitial || !interstitial->IsLoaded()) return;
  store().SetInt(Keys::ADcount, 5);
  interstitial->Show();
}

void InterstitialAD::HandleOnAdClosed() {
  if (!interstitial) return;
  // Moving the pointer out empties the member first, so a later show or OnDestroy finds nothing to
  // act on.
  auto ad = std::move(interstitial);
  ad->OnAdClosed = nullptr;
  ad->Destroy();
}

void InterstitialAD::OnDestroy() {
  // The scene is going: an advert still loading must not call back into it.
  if (interstitial) {
    interstitial->OnAdClosed = nullptr;
    interstitial->Destroy();
    interstitial.reset();
  }
}
