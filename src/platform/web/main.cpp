// The game in a browser page: the window session with the browser calling
// its frame (requestAnimationFrame), the store in a folder the page keeps in
// IndexedDB (pre.js mounts and loads it before main runs).
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/adverts.h"
#include "engine/game.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "platform/sdl/canvas_size.h"
#include "platform/sdl/frontend.h"
#include "fetch_transport.h"  // beside this file
#include "render/renderer.h"
#include "session/save_backup_action.h"
#include "session/store_paths.h"

// The page's side (pre.js, the page script).
EM_JS(void, PageSyncStore, (), { Module.dragbikeSyncStore(); });
EM_JS(void, PageFailed, (int status), { if (Module.dragbikeFailed) Module.dragbikeFailed(status); });
EM_JS(void, PageStopped, (), { if (Module.dragbikeStopped) Module.dragbikeStopped(); });
EM_JS(void, PageFirstFrame, (), { if (Module.dragbikeFirstFrame) Module.dragbikeFirstFrame(); });
EM_JS(void, PageOfferBackup, (const char* path, const char* name),
      { Module.dragbikeOfferBackup(UTF8ToString(path), UTF8ToString(name)); });
EM_JS(void, PagePickBackup, (), { Module.dragbikePickBackup(); });
// SDL's browser port learns of a touch screen only at its first touch.
EM_JS(int, PageHasTouch, (), {
  return (navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches) ? 1 : 0;
});

namespace {

sdlfront::Window* window = nullptr;
bool drawn = false;
const std::string kBackupPath = std::string("/store/") + session::kBackupFileName;

// A page cannot hand the player a file in its folder: the export is also
// offered as a download, and the import reads a file the player picks (the
// page calls dragbike_import_backup with it), since the folder's own copy
// lives in this browser only.
std::string PageBackup(engine::Game& game, bool importing) {
  if (importing) {
    PagePickBackup();
    return "Pick the backup file to restore";
  }
  const session::BackupAnswer a = session::ExportSaveBackup(game, kBackupPath);
  if (!a.ok) return a.text;
  PageSyncStore();
  PageOfferBackup(kBackupPath.c_str(), session::kBackupFileName);
  return "Saved " + std::to_string(a.values) + " values: " + session::kBackupFileName +
         " downloaded";
}

void Frame(void*) {
  if (window->Frame()) {
    if (!drawn) PageFirstFrame();  // the loading screen goes
    drawn = true;
    return;
  }
  window->Stop();
  emscripten_cancel_main_loop();
  PageStopped();
}

}  // namespace

extern "C" {
// The page calls this when the tab is hidden or the page goes away: the same
// as the window losing focus (store written back, a race paused). The frame
// loop does not run while hidden, so it cannot wait for an event.
EMSCRIPTEN_KEEPALIVE void dragbike_focus_lost() {
  if (window) window->FocusLost();
}

// For the browser test: the scene, the canvas's pixels per CSS pixel and
// whether SDL's software renderer draws, and where an object is on the page
// (CSS pixels) with its shown state, slider or toggle value, x scale (the HUD's
// bars grow by it), place along the strip (world z) and text, as JSON. The
// advert is drawn by the front end, not the scene: "advert_close" is its X.
EMSCRIPTEN_KEEPALIVE const char* dragbike_inspect(const char* name) {
  static std::string out;
  engine::Game* game = window ? window->game() : nullptr;
  if (!game || !game->scene()) return "{}";
  const engine::Scene& scene = *game->scene();
  out = "{\"scene\":\"" + scene.name() + "\"";
  int pw = 1, ph = 1;
  double cw = 1, ch = 1;
  emscripten_get_canvas_element_size("#canvas", &pw, &ph);
  emscripten_get_element_css_size("#canvas", &cw, &ch);
  const double k = cw / (pw > 0 ? pw : 1);
  char buf[240];
  const sdlfront::CanvasSize& canvas = sdlfront::CanvasSize::Page();
  std::snprintf(buf, sizeof buf, ",\"ratio\":%.4f,\"software\":%s", canvas.ratio(),
                canvas.software() ? "true" : "false");
  out += buf;
  if (name && std::string_view(name) == "advert_close") {
    const engine::Rect r = render::Renderer::AdvertCloseRect(pw, ph, game->screenDensity());
    std::snprintf(buf, sizeof buf, ",\"shown\":%s,\"x\":%.1f,\"y\":%.1f,\"w\":%.1f,\"h\":%.1f",
                  game->adverts().Showing() ? "true" : "false", r.x * k, r.y * k, r.w * k, r.h * k);
    out += buf;
  } else if (engine::GameObject* o = name ? scene.Find(name) : nullptr) {
    const engine::Rect r =
        engine::LayoutRect(*o, static_cast<float>(pw), static_cast<float>(ph));
    double value = -1;
    if (auto* sl = o->GetComponent<engine::Slider>()) value = sl->value();
    if (auto* t = o->GetComponent<engine::Toggle>()) value = t->isOn() ? 1 : 0;
    std::snprintf(buf, sizeof buf,
                  ",\"shown\":%s,\"x\":%.1f,\"y\":%.1f,\"w\":%.1f,\"h\":%.1f,\"value\":%.4f,"
                  "\"scaleX\":%.4f,\"z\":%.3f",
                  o->activeInHierarchy() ? "true" : "false", r.x * k, r.y * k, r.w * k, r.h * k,
                  value, static_cast<double>(o->transform().localScale.x),
                  static_cast<double>(o->transform().position().z));
    out += buf;
    if (auto* t = o->GetComponent<engine::Text>()) {
      out += ",\"text\":\"";
      for (const char c : t->text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
      }
      out += '"';
    }
  }
  out += "}";
  return out.c_str();
}

// The file the player picked, copied into the page's memory by the page: the
// settings screen's import. The answer goes to the page, which shows it.
EMSCRIPTEN_KEEPALIVE const char* dragbike_import_backup(const char* path, const char* name) {
  static std::string answer;
  engine::Game* game = window ? window->game() : nullptr;
  answer = game ? session::ImportPickedBackup(*game, path, name).text : "The game is not running";
  return answer.c_str();
}

// For the browser test and the page: the render quality (0 auto, 1 sharp,
// 2 fast; -1 keeps it), as the settings' QUALITY sets it (kept in the
// preferences, followed from the next frame), and the canvas's pixels per CSS
// pixel now.
EMSCRIPTEN_KEEPALIVE double dragbike_render_quality(int quality) {
  engine::Game* game = window ? window->game() : nullptr;
  if (game && quality >= 0 && quality <= static_cast<int>(engine::RenderQuality::kFast))
    game->playerOptions().quality = static_cast<engine::RenderQuality>(quality);
  return sdlfront::CanvasSize::Page().ratio();
}

// For the browser test: what the settings screen's EXPORT (0) and IMPORT (1) do.
EMSCRIPTEN_KEEPALIVE const char* dragbike_save_backup(int importing) {
  static std::string answer;
  engine::Game* game = window ? window->game() : nullptr;
  answer = game && game->saveBackup() ? game->saveBackup()(importing != 0) : "";
  return answer.c_str();
}
}

int main() {
  setenv("DRAGBIKE_FONT_DIR", "/fonts", 1);
  sdlfront::PlayOptions o;
  o.storePath = "/store/settings.db";
  o.journalInMemory = true;
  o.touchScreen = PageHasTouch() != 0;
  o.onFolderWritten = [] { PageSyncStore(); };
  static webfront::FetchTransport fetch;  // the boards' API on the page's own origin
  o.transport = &fetch;
  static sdlfront::Window s(o);
  window = &s;
  if (int status = s.Start()) {
    PageFailed(status);
    return status;
  }
  // SDL reports the page's beforeunload as the app terminating, and the
  // session would stop: but a page may stay (a cancelled unload, the back /
  // forward cache), and pagehide already writes the store back.
  SDL_EventState(SDL_APP_TERMINATING, SDL_IGNORE);
  engine::Game& game = *s.game();
  game.SetSaveBackup([&game](bool importing) { return PageBackup(game, importing); });
  // 0 frames a second: the browser's display rate.
  // Back online: what waits goes out at once.
  webfront::OnBackOnline([] {
    if (window) window->OnlineAgain();
  });
  emscripten_set_main_loop_arg(Frame, nullptr, 0, 0);
  return 0;
}
