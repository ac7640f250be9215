// The menu scene "MenuGame": main menu, championship, race settings, garage,
// rider and gear-tuning screens, their show models, camera and sounds.
#pragma once

namespace engine {
class Scene;
}

void BuildMenuScene(engine::Scene& scene);
