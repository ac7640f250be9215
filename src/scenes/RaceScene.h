// The race scene "2k": strip, lines, start lights, both bikes, race controls
// and the result overlay; the presentation is added on top of it.
#pragma once

namespace engine {
class Scene;
}

void BuildRaceScene(engine::Scene& scene);
