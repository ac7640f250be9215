// Objects of the race scene "2k" that its presentation hangs off. The race
// builder fills it; the presentation builder adds riders, HUD, camera control,
// sound sets, exhaust, wheels and scenery to these objects.
#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

struct RaceSceneParts {
  engine::GameObject* gameController = nullptr;  // carries GameConTroller
  engine::GameObject* player = nullptr;          // moving player bike (PlayerController)
  engine::GameObject* ai = nullptr;              // moving opponent bike (AIcontroller)
  engine::GameObject* playerModel = nullptr;     // player's ShowOject
  engine::GameObject* aiModel = nullptr;         // opponent's ShowOject
  engine::GameObject* playerAim = nullptr;       // player's DiemHuong
  engine::GameObject* aiAim = nullptr;           // opponent's DiemHuong
  engine::GameObject* camera = nullptr;          // carries engine::Camera
  engine::GameObject* canvas = nullptr;          // screen-sized UI root
  engine::GameObject* gameplayUI = nullptr;      // GameplayUI: in-race overlay
  engine::GameObject* menuUI = nullptr;          // MenuUI: result overlay
  engine::GameObject* startLine = nullptr;       // "Vach_XuatPhat"
  engine::GameObject* finishLine = nullptr;      // "Vach_Dich"
  engine::GameObject* farDistance = nullptr;     // FarDistanceObject
};

// Adds the race presentation to a freshly built race scene.
void AddRacePresentation(engine::Scene& scene, RaceSceneParts& parts);
// What teaches the launch and tells a jumped start; made after every other
// object of the scene.
void AddRaceTeaching(engine::Scene& scene, RaceSceneParts& parts);
