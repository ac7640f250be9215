// The browser's HTTP for the online boards: the page's fetch, to the page's
// own origin (`./play web` serves the boards' API beside the page), its
// answers collected by Poll once a frame. The emscripten side is the .cpp's.
#pragma once

#include "session/online.h"

namespace webfront {

class FetchTransport : public session::HttpTransport {
 public:
  bool Start(std::uint64_t id, const session::HttpRequest& request) override;
  void Poll(std::vector<std::pair<std::uint64_t, session::HttpAnswer>>& ended) override;
};

// Calls `fn` when the browser says it is online again (its `online` event).
void OnBackOnline(void (*fn)());

}  // namespace webfront
