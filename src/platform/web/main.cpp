// The game in a browser page: the window session with the browser calling
// its frame (requestAnimationFrame), the store in a folder the page keeps in
// IndexedDB (pre.js mounts and loads it before main runs).
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/game.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "platform/sdl/frontend.h"

// The page's side (pre.js, the page script).
EM_JS(void, PageSyncStore, (), { Module.dragbikeSyncStore(); });
EM_JS(void, PageFailed, (int status), { if (Module.dragbikeFailed) Module.dragbikeFailed(status); });
EM_JS(void, PageStopped, (), { if (Module.dragbikeStopped) Module.dragbikeStopped(); });
EM_JS(void, PageFirstFrame, (), { if (Module.dragbikeFirstFrame) Module.dragbikeFirstFrame(); });

namespace {

sdlfront::Session* session = nullptr;
bool drawn = false;

void Frame(void*) {
  if (session->Frame()) {
    if (!drawn) PageFirstFrame();  // the loading screen goes
    drawn = true;
    return;
  }
  session->Stop();
  emscripten_cancel_main_loop();
  PageStopped();
}

}  // namespace

extern "C" {
// The page calls this when the tab is hidden or the page goes away: the same
// as the window losing focus (store written back, a race paused). The frame
// loop does not run while hidden, so it cannot wait for an event.
EMSCRIPTEN_KEEPALIVE void dragbike_focus_lost() {
  if (session) session->FocusLost();
}

// For the browser test: the scene, and where an object is on the page (CSS
// pixels) with its shown state, slider or toggle value and x scale (the HUD's
// bars grow by it), as JSON.
EMSCRIPTEN_KEEPALIVE const char* dragbike_inspect(const char* name) {
  static std::string out;
  engine::Game* game = session ? session->game() : nullptr;
  if (!game || !game->scene()) return "{}";
  const engine::Scene& scene = *game->scene();
  out = "{\"scene\":\"" + scene.name() + "\"";
  if (engine::GameObject* o = name ? scene.Find(name) : nullptr) {
    int pw = 1, ph = 1;
    double cw = 1, ch = 1;
    emscripten_get_canvas_element_size("#canvas", &pw, &ph);
    emscripten_get_element_css_size("#canvas", &cw, &ch);
    const engine::Rect r =
        engine::LayoutRect(*o, static_cast<float>(pw), static_cast<float>(ph));
    const double k = cw / (pw > 0 ? pw : 1);
    double value = -1;
    if (auto* sl = o->GetComponent<engine::Slider>()) value = sl->value();
    if (auto* t = o->GetComponent<engine::Toggle>()) value = t->isOn() ? 1 : 0;
    char buf[240];
    std::snprintf(buf, sizeof buf,
                  ",\"shown\":%s,\"x\":%.1f,\"y\":%.1f,\"w\":%.1f,\"h\":%.1f,\"value\":%.4f,"
                  "\"scaleX\":%.4f",
                  o->activeInHierarchy() ? "true" : "false", r.x * k, r.y * k, r.w * k, r.h * k,
                  value, static_cast<double>(o->transform().localScale.x));
    out += buf;
  }
  out += "}";
  return out.c_str();
}
}

int main() {
  setenv("DRAGBIKE_FONT_DIR", "/fonts", 1);
  sdlfront::PlayOptions o;
  o.storePath = "/store/settings.db";
  o.journalInMemory = true;
  o.onFolderWritten = [] { PageSyncStore(); };
  static sdlfront::Session s(o);
  session = &s;
  if (int status = s.Start()) {
    PageFailed(status);
    return status;
  }
  // SDL reports the page's beforeunload as the app terminating, and the
  // session would stop: but a page may stay (a cancelled unload, the back /
  // forward cache), and pagehide already writes the store back.
  SDL_EventState(SDL_APP_TERMINATING, SDL_IGNORE);
  // 0 frames a second: the browser's display rate.
  emscripten_set_main_loop_arg(Frame, nullptr, 0, 0);
  return 0;
}
