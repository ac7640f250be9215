// One bike's engine-sound set: drives the seven exposed parameters of its own
// mixer and plays the release, launch and finish one-shots.
#pragma once

#include <string_view>

#include "engine/component.h"
#include "race/BikeNeighbours.h"

namespace engine {
class AudioMixer;
class AudioSource;
class GameObject;
}  // namespace engine

class DanHoi : public engine::Component, public BikeSoundSet {
 public:
  engine::AudioMixer* Mixer = nullptr;
  engine::GameObject* objectThongGa = nullptr;  // throttle-release one-shot
  engine::AudioSource* ThongGaClip = nullptr;
  engine::GameObject* objectDeBa = nullptr;     // launch one-shot
  engine::AudioSource* DeBaClip = nullptr;
  engine::GameObject* objectVeDich = nullptr;   // finish one-shot
  engine::AudioSource* VeDichClip = nullptr;
  // Per-template sound data (dB levels, mixer pitch units).
  float Vol = 0;          // the set's own master level
  float volGaAnti = 0;    // idle loop level
  float AmPhuMin = 0, AmPhuMax = 0;  // one-shot level range
  float TocDoNet = 0;     // rev loop level rise per second
  float AmNetMin = 0, AmNetMax = 0;
  float PitchNetMin = 1, PitchNetMax = 1;
  float AmChayMin = 0, AmChayMax = 0;
  float PitchChayMin = 1, PitchChayMax = 1;
  float PitchDaSo = 1;    // running pitch for one step after a shift
  // Working state.
  bool net = false;       // rev loop active
  float AmNet = 0;
  float PitchNet = 0;
  bool chay = false;      // kept for the record; nothing uses it
  float AmChay = 0;
  float PitchChay = 0;
  float delayDaSo = 0;    // shift-pitch countdown

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void RemapRefs(const engine::CloneMap& map) override;

  void Net() override;
  void BatThongGa(float MucAmPhu) override;
  void BatDeBa(float MucAmPhu) override;
  void TatGaAnti() override;
  void Chay(float vol) override;
  void TatChay() override;
  void daSo() override;
  void BatVeDich(float MucAmPhu) override;
  float GetVol();
  void SetVol(float vol);
  void BatAm();
  void DestroyDanHoi() override;

  float LayPhanTram(float Value, float PhanTramCanLay);
  float KiemTraPhanTram(float Value, float SoCanKiemTra);

 private:
  void TatNet();
  void BatGaAnti(float Am);
  // The seven mixer parameters this set drives.
  enum Param { kVol, kVolGaAnti, kVolNet, kPitNet, kVolChay, kPitChay, kVolAmPhu, kParams };
  void Write(Param param, float value);
  void PlayOneShot(engine::AudioSource* clip, const char* which);
  std::string_view Owner() const;  // bike name, for the trace
  // The rev and running loops: the sources under this set routed through
  // "Pit_Net" and "Pit_Chay". They hear the shift and the limiter directly.
  void FindLoops();
  engine::AudioSource* revLoop_ = nullptr;
  engine::AudioSource* runLoop_ = nullptr;
  // The mixer's ids of those parameters, looked up once per mixer (-1: by
  // name, which also finds one exposed later).
  const engine::AudioMixer* idsOf_ = nullptr;
  int ids_[kParams] = {};
};
