#include "scenes/RaceSceneParts.h"

#include "engine/scene.h"

// Filled in by the presentation builder; the race runs without it.
void AddRacePresentation(engine::Scene& scene, RaceSceneParts& parts) {
  (void)scene;
  (void)parts;
}
