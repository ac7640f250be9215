/*
 * Computes what a screen would show by running the layout, font and camera arithmetic without
 * rendering. Measure works in pixels and passes each rectangle through Css before storing it, so a
 * ScreenLayout holds CSS px except for its density. An advert that is showing ends the measurement
 * early; otherwise the walk over the scene's UI fills labels and controls, and then AddBike
 * projects the bikes through the scene's camera. ToJson turns the finished result into text and
 * measures nothing itself.
 */
#include "layout/screen_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/game.h"
#include "engine/game_object.h"
#include "engine/local_adverts.h"
#include "engine/scene.h"
#include "engine/visual.h"
#include "engine/ui_walk.h"
#include "render/advert_layout.h"
#include "render/font_metrics.h"
#include "render/view.h"
#include "race/AIcontroller.h"
#include "race/PlayerController.h"

namespace layout {

using engine::GameObject;
using engine::Rect;

namespace {

// A bike with its rider seated, in the bike model's own frame: what a player
// must see of the opponent.
constexpr engine::Vec3 kBikeMin{-0.45f, 0.0f, -1.1f}, kBikeMax{0.45f, 1.75f, 1.1f};

// Pixels to CSS px: at density 3 a width of 1170 becomes 390. The density must not be zero.
Rect Css(Rect r, float density) { return {r.x / density, r.y / density, r.w / density, r.h / density}; }

// Letters of `text` drawn at `px` in `r`, aligned as the renderer aligns them.
Rect InkBox(const render::FontMetrics& fonts, std::string_view text, int px, bool bold,
            engine::TextAlign align, Rect r) {
  const float w = fonts.Width(text, px, bold), h = fonts.LineHeight(px, bold);
  // Left alignment is what remains when neither test below applies. A text wider than its
  // rectangle is not clipped: w = 120 centred in r.w = 100 starts at r.x - 10.
  float x = r.x;
  if (align == engine::TextAlign::Center) x = r.x + (r.w - w) / 2;
  if (align == engine::TextAlign::Right) x = r.x + r.w - w;
  return {x, r.y + (r.h - h) / 2, w, h};
}

ShownLabel MakeLabel(const render::FontMetrics& fonts, std::string name, std::string_view text, Rect r,
                     float px, bool bold, engine::TextAlign align, float density) {
  // The fitted size is in whole pixels and may differ from px, so the ink, pixelSize and capHeight
  // all follow from drawn. With drawn = 32 at density 2 and a cap height of 0.7 em, pixelSize is
  // 16 and capHeight 11.2.
  const int drawn = render::FittedPixelSize(fonts, text, px, bold, true, r.w);
  ShownLabel l;
  l.name = std::move(name);
  l.text = std::string(text);
  l.rect = Css(r, density);
  l.ink = Css(InkBox(fonts, text, drawn, bold, align, r), density);
  l.pixelSize = static_cast<float>(drawn) / density;
  l.capHeight = l.pixelSize * fonts.capHeightEm(bold);
  return l;
}

// Adds exactly one entry per call, even for a null root or a null view; Measure relies on this
// when it renames the last entry. Without a view the bike can be shown but not inView.
void AddBike(ScreenLayout& out, const char* name, const GameObject* root, const render::View* view,
             float w, float h, float density) {
  ShownBike b;
  b.name = name;
  b.shown = root && root->activeInHierarchy();
  if (b.shown && view) {
    // The model pitches on its aim point; its frame is the bike's own.
    const GameObject* model = root;
    const auto* own = root->GetComponent<engine::Visual>();
    // Only direct children are searched, the last match wins, and with no match the box stays in
    // the root's frame.
    if (!own || own->kind != "bike")
      for (const GameObject* c : root->children())
      if (c->activeSelf() && c->GetComponent<engine::Visual>() &&
          c->GetComponent<engine::Visual>()->kind == "bike")
        model = c;
    // Without a rider on it (a show bike may stand alone) it is as tall as
    // its own model; a rider sits on a race bike, or stands where it is shown.
    float top = kBikeMax.y;
    // Only a root that is itself the bike model gets its own height; an active rider within 0.6 of
    // its position sets the top back to 1.75.
    if (own && own->kind == "bike") {
      top = own->size.y;
      const engine::Vec3 at = root->transform().position();
      for (const auto& o : root->scene().objects()) {
        const auto* v = o->GetComponent<engine::Visual>();
        if (v && v->kind == "rider" && o->activeInHierarchy() &&
            engine::Vec3::Distance(o->transform().position(), at) <= 0.6f)
          top = kBikeMax.y;
      }
    }
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    bool front = false;
    for (int i = 0; i < 8; ++i) {
      // The bits of i pick the corner: i = 5 has bits 0 and 2 set, giving max x, min y and max z,
      // or (0.45, 0, 1.1).
      const engine::Vec3 local{(i & 1) ? kBikeMax.x : kBikeMin.x, (i & 2) ? top : kBikeMin.y,
                               (i & 4) ? kBikeMax.z : kBikeMin.z};
      engine::Vec2 p;
      // A corner that does not project is left out, so the rectangle spans just the remaining
      // ones.
      if (!view->ProjectWorld(model->transform().TransformPoint(local), p)) continue;
      front = true;
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
    // Clipping can turn the bounds inside out, which the test below uses to reject a bike off
    // screen: x from -50 to -10 becomes x0 = 0, x1 = -10.
    x0 = std::max(x0, 0.0f);
    y0 = std::max(y0, 0.0f);
    x1 = std::min(x1, w);
    y1 = std::min(y1, h);
    if (front && x1 > x0 && y1 > y0) {
      b.inView = true;
      b.rect = Css({x0, y0, x1 - x0, y1 - y0}, density);
    }
  }
  out.bikes.push_back(b);
}

void AppendRect(std::string& s, const char* key, const Rect& r) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "\"%s\":[%.1f,%.1f,%.1f,%.1f]", key, static_cast<double>(r.x),
                static_cast<double>(r.y), static_cast<double>(r.w), static_cast<double>(r.h));
  s += buf;
}

// Writes a quoted JSON string. Bytes of 0x80 and above pass through unchanged, so UTF-8 text stays
// as it is; the unsigned cast keeps them from counting as negative and being escaped as control
// characters.
void AppendString(std::string& s, std::string_view text) {
  s += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      s += '\\';
      s += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
      s += buf;
    } else {
      s += c;
    }
  }
  s += '"';
}

}  // namespace

ScreenLayout Measure(const engine::Game& game, const render::FontMetrics& fonts, float w, float h) {
  ScreenLayout out;
  const float density = game.screenDensity();
  out.width = w / density;
  out.height = h / density;
  out.density = density;
  const engine::Scene* scene = game.scene();
  if (scene) out.scene = scene->name();

  // Checked before the null scene test, so an advert is measured even when there is no scene.
  if (game.adverts().Showing()) {
    out.advert = true;
    const render::AdvertParts a = render::AdvertLayout(w, h, density);
    std::string_view body = render::kAdvertDefaultBody;
    if (auto* local = dynamic_cast<const engine::LocalAdverts*>(&game.adverts()))
      if (!local->shownText().empty()) body = local->shownText();
    out.labels.push_back(MakeLabel(fonts, "advert_title", render::kAdvertTitle, a.title, a.titlePx, true,
                                   engine::TextAlign::Center, density));
    out.labels.push_back(MakeLabel(fonts, "advert_body", body, a.body, a.bodyPx, true,
                                   engine::TextAlign::Center, density));
    out.controls.push_back({nullptr, "advert_close", Css(a.close, density), true});
    return out;
  }
  if (!scene) return out;

  const float k = engine::UiScale(w, h, engine::LayoutDensity(*scene));
  engine::ForEachShown(*scene, [&](GameObject& o, int) {
    if (!o.GetComponent<engine::RectTransform>()) return;
    // A fully transparent object yields neither a label nor a control, even though the walk visits
    // it.
    if (engine::UiAlpha(o) <= 0) return;
    Rect r = engine::LayoutRect(o, w, h);
    if (auto* img = o.GetComponent<engine::Image>(); img && img->fillScreen) r = {0, 0, w, h};
    const auto* btn = o.GetComponent<engine::Button>();
    const auto* tog = o.GetComponent<engine::Toggle>();
    const auto* sld = o.GetComponent<engine::Slider>();
    if (btn || tog || sld) {
      // An object gets one control entry however many of the three it carries, and one
      // interactable component is enough.
      const bool on = (btn && btn->interactable) || (tog && tog->interactable) ||
                      (sld && sld->interactable);
      out.controls.push_back({&o, o.name, Css(r, density), on});
    }
    const auto* t = o.GetComponent<engine::Text>();
    if (t && t->enabled && !t->text.empty() && t->color.a > 0) {
      out.labels.push_back(
          MakeLabel(fonts, o.name, t->text, r, t->fontSize * k, t->bold, t->align, density));
      out.labels.back().object = &o;
    }
  });

  const engine::Camera* cam = scene->FindComponent<engine::Camera>();
  const bool filming = cam && cam->gameObject().activeInHierarchy();
  render::View view;
  if (filming)
    view = render::View::FromCamera(*cam, static_cast<int>(std::lround(w)),
                                      static_cast<int>(std::lround(h)));
  // Null without an active camera: the bikes are then listed, but none has a rectangle.
  const render::View* v = filming ? &view : nullptr;
  const auto* pc = scene->FindComponent<PlayerController>();
  const auto* ai = scene->FindComponent<AIcontroller>();
  // Either controller marks a race, and both entries are then added, the player first; a missing
  // controller gives an entry with shown false.
  if (pc || ai) {
    AddBike(out, "player", pc ? &pc->gameObject() : nullptr, v, w, h, density);
    AddBike(out, "opponent", ai ? &ai->gameObject() : nullptr, v, w, h, density);
    return out;
  }
  // Elsewhere the bikes on show (the menu's turntables), by their names.
  for (const auto& o : scene->objects()) {
    const auto* look = o->GetComponent<engine::Visual>();
    if (o->alive() && look && look->enabled && look->kind == "bike" && o->activeInHierarchy()) {
      AddBike(out, "show", o.get(), v, w, h, density);
      out.bikes.back().name = o->name;
    }
  }
  return out;
}

std::string ToJson(const ScreenLayout& l) {
  std::string s = "{";
  char buf[200];
  std::snprintf(buf, sizeof buf, "\"size\":[%.1f,%.1f],\"dpr\":%.3g,\"scene\":",
                static_cast<double>(l.width), static_cast<double>(l.height),
                static_cast<double>(l.density));
  s += buf;
  AppendString(s, l.scene);
  s += l.advert ? ",\"advert\":true" : ",\"advert\":false";
  // One list of objects, one a line, each opening with its name and rectangle.
  auto list = [&s](const char* key, const auto& items, auto&& rest) {
    s += ",\n\"";
    s += key;
    s += "\":[";
    for (std::size_t i = 0; i < items.size(); ++i) {
      s += i ? ",\n {\"name\":" : "\n {\"name\":";
      AppendString(s, items[i].name);
      s += ',';
      AppendRect(s, "rect", items[i].rect);
      // The callback runs between the rectangle and the closing brace, so what it appends must
      // begin with a comma.
      rest(items[i]);
      s += '}';
    }
    s += ']';
  };
  list("labels", l.labels, [&](const ShownLabel& x) {
    s += ",\"text\":";
    AppendString(s, x.text);
    s += ',';
    AppendRect(s, "ink", x.ink);
    std::snprintf(buf, sizeof buf, ",\"cap_height\":%.2f,\"font_px\":%.2f",
                  static_cast<double>(x.capHeight), static_cast<double>(x.pixelSize));
    s += buf;
  });
  list("controls", l.controls, [&](const ShownControl& c) {
    s += c.interactable ? ",\"interactable\":true" : ",\"interactable\":false";
  });
  list("bikes", l.bikes, [&](const ShownBike& b) {
    s += b.shown ? ",\"shown\":true" : ",\"shown\":false";
    s += b.inView ? ",\"in_view\":true" : ",\"in_view\":false";
  });
  s += "}\n";
  return s;
}

}  // namespace layout
