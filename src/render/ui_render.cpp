// The screen layer: every shown RectTransform object in hierarchy order,
// the immediate overlay and the advert.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/animator.h"
#include "engine/game.h"
#include "engine/gui.h"
#include "engine/local_adverts.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "render/advert_layout.h"
#include "render/renderer.h"
#include "engine/ui_walk.h"

namespace render {

using engine::Color;
using engine::GameObject;
using engine::Rect;

namespace {

Color Alpha(Color c, float k) {
  c.a = static_cast<std::uint8_t>(std::clamp(static_cast<float>(c.a) * k, 0.0f, 255.0f));
  return c;
}
bool Finite(const Rect& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

constexpr Color kAccent{255, 200, 40, 255};

// A slider's touch area may be a finger tall; its track is drawn at most 50
// reference units tall, across its middle.
Rect SliderTrack(Rect r, float k) {
  const float h = std::min(r.h, 50 * k);
  return {r.x, r.y + (r.h - h) / 2, r.w, h};
}
constexpr float kAppearSeconds = 0.25f;
constexpr std::uint8_t kOpaqueEnough = 224;

// The immediate overlay drawn with the renderer's text.
class OverlayGui : public engine::Gui {
 public:
  OverlayGui(Renderer& r, int w, int h) : r_(r), w_(w), h_(h) {}
  int ScreenWidth() const override { return w_; }
  int ScreenHeight() const override { return h_; }
  void Label(engine::GuiRect rect, std::string_view text, const engine::GuiStyle& style) override {
    Color c{static_cast<std::uint8_t>(std::clamp(style.textColor.r, 0.0f, 1.0f) * 255),
            static_cast<std::uint8_t>(std::clamp(style.textColor.g, 0.0f, 1.0f) * 255),
            static_cast<std::uint8_t>(std::clamp(style.textColor.b, 0.0f, 1.0f) * 255),
            static_cast<std::uint8_t>(std::clamp(style.textColor.a, 0.0f, 1.0f) * 255)};
    float px = style.fontSize > 0 ? static_cast<float>(style.fontSize) : static_cast<float>(h_) * 0.03f;
    engine::TextAlign align = engine::TextAlign::Left;
    if (style.alignment == engine::GuiAlign::UpperCenter ||
        style.alignment == engine::GuiAlign::MiddleCenter)
      align = engine::TextAlign::Center;
    if (style.alignment == engine::GuiAlign::UpperRight) align = engine::TextAlign::Right;
    // Upper alignments hang the text from the rectangle's top edge, as an
    // immediate-mode label does even when the text is taller than its rect.
    bool upper = style.alignment != engine::GuiAlign::MiddleLeft &&
                 style.alignment != engine::GuiAlign::MiddleCenter;
    Rect r{static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.w),
           upper ? px * 1.25f : static_cast<float>(rect.h)};
    r_.DrawText(text, r, px, c, align, false, false);
  }

 private:
  Renderer& r_;
  int w_, h_;
};

}  // namespace

// Plates that are nearly opaque are drawn opaque: the few percent of strip
// they would let through cannot be seen, and blending costs every pixel.
static Color Solid(Color c) {
  if (c.a >= kOpaqueEnough) c.a = 255;
  return c;
}

void Renderer::FillRect(Rect r, Color c) {
  if (!Finite(r) || r.w <= 0 || r.h <= 0 || c.a == 0) return;
  canvas_->Rect(r, Solid(c));
}

void Renderer::Outline(Rect r, float t, Color c) {
  FillRect({r.x, r.y, r.w, t}, c);
  FillRect({r.x, r.y + r.h - t, r.w, t}, c);
  FillRect({r.x, r.y + t, t, r.h - 2 * t}, c);
  FillRect({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, c);
}

void Renderer::FillRound(Rect r, float radius, Color c) {
  if (!Finite(r) || !std::isfinite(radius) || r.w <= 0 || r.h <= 0 || c.a == 0) return;
  canvas_->RoundRect(r, std::min({radius, r.w / 2, r.h / 2}), Solid(c));
}

void Renderer::FillEllipse(Rect r, Color c, const Rect* hole) {
  if (!Finite(r) || r.w <= 0 || r.h <= 0 || c.a == 0) return;
  canvas_->Ellipse(r, Solid(c), hole);
}

void Renderer::DrawText(std::string_view text, Rect r, float px, Color c, engine::TextAlign align,
                        bool bold, bool fit, float scale) {
  if (text.empty() || c.a == 0 || !(px >= 1) || !Finite(r)) return;
  // Fitted by the fonts' own widths, as the layout reports it.
  const int ipx = FittedPixelSize(metrics_, text, px, bold, fit, r.w);
  TextImage e = text_->Get(text, ipx, bold);
  if (!e.pixels && !e.texture) return;
  float w = static_cast<float>(e.w), h = static_cast<float>(e.h);
  float x = r.x;
  if (align == engine::TextAlign::Center) x = r.x + (r.w - w) / 2;
  if (align == engine::TextAlign::Right) x = r.x + r.w - w;
  float y = r.y + (r.h - h) / 2;
  // A pop-in grows the letters only as far as their rectangle: a label that
  // nearly fills it (a prompt at the screen's edge) would spill past it.
  if (fit && scale > 1 && r.w > 0 && w > 0) scale = std::max(1.0f, std::min(scale, r.w / w));
  if (scale != 1) {
    x -= w * (scale - 1) / 2;
    y -= h * (scale - 1) / 2;
  }
  canvas_->Image(e, std::round(x), std::round(y), c, scale);
}

void Renderer::DrawUi(engine::Scene& scene, int w, int h, double now) {
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const float k = engine::UiScale(fw, fh, engine::LayoutDensity(scene));
  ForEachShown(scene, [&](GameObject& o, int) {
    auto* rt = o.GetComponent<engine::RectTransform>();
    if (!rt) return;
    // Restart a short pop-in each time an object is shown again.
    Appear& ap = appear_[&o];
    if (ap.activations != o.activations()) {
      if (ap.activations != 0) ap.since = now;
      ap.activations = o.activations();
    }
    float pop = 1;
    for (const GameObject* p = &o; p; p = p->parent()) {
      auto it = appear_.find(p);
      if (it != appear_.end() && now - it->second.since < kAppearSeconds) {
        float t = static_cast<float>((now - it->second.since) / kAppearSeconds);
        pop = std::max(pop, 1.0f + 0.35f * (1 - t) * (1 - t));
      }
      if (p != &o && p->GetComponent<engine::RectTransform>() == nullptr) break;
    }

    Rect r = engine::LayoutRect(o, fw, fh);
    if (auto* back = o.GetComponent<engine::Image>(); back && back->fillScreen) r = {0, 0, fw, fh};
    const float fade = engine::UiAlpha(o);
    if (fade <= 0) return;
    auto* img = o.GetComponent<engine::Image>();
    auto* btn = o.GetComponent<engine::Button>();
    auto* tog = o.GetComponent<engine::Toggle>();
    auto* sld = o.GetComponent<engine::Slider>();
    auto* txt = o.GetComponent<engine::Text>();

    // A toggle that is on and cannot be tapped is the chosen one, not a locked one.
    bool locked = (btn && !btn->interactable) || (tog && !tog->interactable && !tog->isOn());
    if (img && img->enabled) {
      Color c = Alpha(img->color, fade);
      if (btn && btn->pressed()) c = Mul(c, 0.65f);
      if (tog && tog->isOn()) c = Mix(c, kAccent, 0.55f);
      if (locked) c = Alpha(Mul(c, 0.6f), 0.8f);
      // A bar whose "Nhay" is raised flashes.
      if (auto* a = o.GetComponent<engine::Animator>())
        if (a->GetBool("Nhay") && std::fmod(now, 0.2) < 0.1) c = Mix(c, {255, 255, 255, 255}, 0.6f);
      const std::string& sp = img->sprite;
      float rad = std::min(r.w, r.h);
      if (sp == "round") {
        // The drop shadow blends only where the plate will not cover it.
        FillEllipse({r.x + 3 * k, r.y + 6 * k, r.w, r.h}, {0, 0, 0, 70},
                    Solid(c).a == 255 ? &r : nullptr);
        FillEllipse(r, c);
        Rect inner{r.x + r.w * 0.08f, r.y + r.h * 0.08f, r.w * 0.84f, r.h * 0.84f};
        FillEllipse(inner, Mul(c, 1.15f));
      } else if (sp == "ring") {
        // An unlit lamp: a rim round a dark face.
        FillEllipse(r, c);
        float b = std::max(2.0f, r.w * 0.14f);
        FillEllipse({r.x + b, r.y + b, r.w - 2 * b, r.h - 2 * b}, Alpha({20, 24, 32, 255}, fade));
      } else if (sp == "panel" || sp == "badge") {
        FillRound(r, rad * 0.22f, c);
        if (sp == "badge") {
          // A rim of the image's colour round a dark face, so light text reads.
          float b = std::max(2.0f, 5 * k);
          FillRound({r.x + b, r.y + b, r.w - 2 * b, r.h - 2 * b}, rad * 0.2f, {34, 40, 60, 255});
        }
      } else if (sp == "slider" || sp == "bar") {
        const Rect t = sld ? SliderTrack(r, k) : r;
        FillRound(t, t.h * 0.5f, c);
      } else {
        FillRect(r, c);
      }
      if (tog && tog->isOn()) Outline(r, std::max(2.0f, 4 * k), kAccent);
    }
    if (sld) {
      float v = std::clamp(sld->value(), 0.0f, 1.0f);
      const Rect track = SliderTrack(r, k);
      Color fill = sld->interactable ? Color{60, 190, 255, 255} : Color{255, 190, 40, 255};
      float inset = std::min(track.h * 0.2f, 6 * k);
      Rect f{track.x + inset, track.y + inset, (track.w - 2 * inset) * v, track.h - 2 * inset};
      FillRound(f, f.h * 0.5f, fill);
      if (sld->interactable) {
        float hs = track.h * 1.5f;
        Rect handle{track.x + inset + (track.w - 2 * inset) * v - hs / 2,
                    track.y + track.h / 2 - hs / 2, hs, hs};
        FillEllipse({handle.x + 2 * k, handle.y + 4 * k, hs, hs}, {0, 0, 0, 80});
        FillEllipse(handle, {240, 240, 245, 255});
        FillEllipse({handle.x + hs * 0.3f, handle.y + hs * 0.3f, hs * 0.4f, hs * 0.4f}, fill);
      }
    }
    if (locked && (tog || btn)) {
      // A small padlock in the corner.
      float s = std::min(r.h * 0.35f, 40 * k);
      Rect body{r.x + r.w - s * 1.3f, r.y + r.h - s * 1.2f, s, s * 0.75f};
      Outline({body.x + s * 0.2f, body.y - s * 0.45f, s * 0.6f, s * 0.6f}, std::max(1.5f, s * 0.12f),
              {230, 230, 230, 230});
      FillRect(body, {230, 230, 230, 230});
    }
    if (txt && txt->enabled && !txt->text.empty()) {
      Color c = Alpha(txt->color, fade);
      if (locked) c = Alpha(c, 0.55f);
      // The pop-in scales the label's image: shaped once, not at every size.
      DrawText(txt->text, r, txt->fontSize * k, c, txt->align, txt->bold, true, pop);
    }
  });
}

void Renderer::DrawOverlay(engine::Game& game, int w, int h, const FrameOptions& options) {
  OverlayGui gui(*this, w, h);
  game.DrawGui(gui);
  if (options.realFrameSeconds > 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "frame %.1f ms, %d triangles", options.realFrameSeconds * 1000,
                  lastTriangles_);
    float px = static_cast<float>(h) * 0.028f;
    FillRect({0, static_cast<float>(h) - px * 1.6f, px * 16, px * 1.6f}, {0, 0, 0, 140});
    DrawText(buf, {px * 0.4f, static_cast<float>(h) - px * 1.6f, px * 16, px * 1.6f}, px,
             {255, 255, 255, 255}, engine::TextAlign::Left, false, false);
  }
}

void Renderer::DrawNotice(std::string_view text, int w, int h) {
  // The race prompts' plate ("HOLD CLUTCH"): their size on the reference
  // screen, their colours, centred under the HUD's top row; the words shrink
  // to the width of a phone held sideways rather than run off it.
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  const float k = fh / 1080;
  const float px = 46 * k, plateH = 80 * k, pad = 30 * k;
  int tw = 0, th = 0;
  const float textW = text_->Measure(text, static_cast<int>(std::lround(px)), true, tw, th)
                          ? static_cast<float>(tw)
                          : fw;
  const float plateW = std::min(textW + 2 * pad, fw * 0.96f);
  const Rect plate{(fw - plateW) / 2, fh * 0.22f, plateW, plateH};
  FillRound(plate, std::min(plate.w, plate.h) * 0.22f, {20, 24, 36, 225});
  DrawText(text, {plate.x + pad, plate.y, plate.w - 2 * pad, plate.h}, px, {255, 255, 255, 255},
           engine::TextAlign::Center, true, true);
}

void Renderer::DrawAdvert(engine::Game& game, int w, int h) {
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  std::string_view body = kAdvertDefaultBody;
  if (auto* local = dynamic_cast<engine::LocalAdverts*>(&game.adverts()))
    if (!local->shownText().empty()) body = local->shownText();
  const AdvertParts a = AdvertLayout(fw, fh, game.screenDensity());
  FillRect({0, 0, fw, fh}, {8, 10, 18, 245});
  const Rect card = a.card;
  const float rim = std::max(2.0f, a.titlePx * 0.25f);
  FillRound(card, a.titlePx, {250, 200, 40, 255});
  FillRound({card.x + rim, card.y + rim, card.w - 2 * rim, card.h - 2 * rim}, a.titlePx * 0.9f,
            {30, 34, 50, 255});
  DrawText(kAdvertTitle, a.title, a.titlePx, {250, 200, 40, 255}, engine::TextAlign::Center, true);
  DrawText(body, a.body, a.bodyPx, {255, 255, 255, 255}, engine::TextAlign::Center, true);
  FillEllipse(a.close, {240, 240, 240, 255});
  DrawText("X", a.close, a.closePx, {20, 20, 30, 255}, engine::TextAlign::Center, true, false);
}

}  // namespace render
