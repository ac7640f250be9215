// The result overlay's time slip and shift chart, built after everything else
// in the race scene so the objects replays address keep their places.
#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine
class GameConTroller;

void AddTimeSlipPanel(engine::Scene& scene, engine::GameObject& menu, GameConTroller& gct);
// The line under the slip that says which clock its figures are on; made after
// every other object of the race scene.
void AddTimeSlipNote(engine::Scene& scene);
