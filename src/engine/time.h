// The game clock. The driver (front end or headless) steps it one fixed tick
// at a time; game code never reads an operating-system clock.
#pragma once

namespace engine {

class Time {
 public:
  static constexpr double kDefaultTick = 1.0 / 120.0;

  float deltaTime() const { return static_cast<float>(delta_); }          // scaled
  float unscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
  double time() const { return time_; }                 // scaled seconds since start
  double unscaledTime() const { return unscaledTime_; }
  float timeScale() const { return scale_; }
  void setTimeScale(float s) { scale_ = s < 0 ? 0 : s; }
  long long frameCount() const { return frames_; }
  double tick() const { return tick_; }
  void setTick(double t) { tick_ = t; }
  // Real duration of the last drawn frame, handed in by the window front end
  // (the frame-time overlay shows it); the tick when nothing is drawn.
  float realFrameTime() const { return static_cast<float>(realFrame_ > 0 ? realFrame_ : tick_); }
  void setRealFrameTime(double seconds) { realFrame_ = seconds; }

  // The clock as it stands, so a recording can restart it where it was
  // (race times are float differences of the clock, so its value matters).
  struct State {
    double time = 0, unscaledTime = 0;
    long long frames = 0;
    float scale = 1;
  };
  State GetState() const { return {time_, unscaledTime_, frames_, scale_}; }
  void SetState(const State& s) {
    time_ = s.time;
    unscaledTime_ = s.unscaledTime;
    frames_ = s.frames;
    scale_ = s.scale;
  }

  // Advances by one tick; called by the engine loop only.
  void Advance() {
    unscaledDelta_ = tick_;
    delta_ = tick_ * scale_;
    time_ += delta_;
    unscaledTime_ += unscaledDelta_;
    ++frames_;
  }

 private:
  double tick_ = kDefaultTick;
  double delta_ = 0, unscaledDelta_ = 0;
  double time_ = 0, unscaledTime_ = 0;
  double realFrame_ = -1;
  float scale_ = 1;
  long long frames_ = 0;
};

}  // namespace engine
