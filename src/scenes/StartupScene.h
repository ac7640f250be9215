// The start-up scene: initialises the adverts and shows a splash with a
// loading bar until it moves on to "MenuGame".
#pragma once

namespace engine {
class Scene;
}

void BuildStartupScene(engine::Scene& scene);
