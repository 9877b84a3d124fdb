#pragma once
// A quiet arena for snake tests: the real camera, controller, shop, population, pickup fields, sound
// and joystick of the game scene, but no match start, no showcase snake and empty fields, so each
// test places exactly the snakes it talks about.

#include <gtest/gtest.h>

#include <cmath>

#include "bots/ai.h"
#include "bots/population.h"
#include "core/engine.h"
#include "flow/game_manager.h"
#include "pickups/food_manager.h"
#include "pickups/power_manager.h"
#include "scenes/scene_parts.h"
#include "scenes/snake_templates.h"
#include "snakes/piece.h"
#include "snakes/simple_joystick.h"
#include "snakes/snake.h"
#include "snakes/snake_head.h"

namespace snaketest {

inline constexpr double kFrame = 1.0 / 60.0;

class Arena {
public:
    Arena() {
        core::PlayerPrefs::Use(&prefs);
        engine.SetServices(&services);
        scenes::SceneContext ctx{engine};
        scenes::BuildCameraPart(ctx);
        scenes::BuildFlowPart(ctx);
        scenes::BuildArenaPart(ctx);
        scenes::BuildSnakesPart(ctx);
        gm().SetEnabled(false);  // no scene start: the tests place the snakes themselves
        if (gm().InGameCanvas) gm().InGameCanvas->SetActive(true);  // the power bars live there
        if (gm().InGameJoystickCanvas) gm().InGameJoystickCanvas->SetActive(true);  // on in play
        if (core::GameObject* showcase = gm().playerSnake.get()) engine.Remove(*showcase);
        Population::instance->small = Population::instance->medium = Population::instance->big = 0;
        Population::instance->spawnCircleLenght = 400.0f;
        FoodManager::instance->foodQuantity = 0;
        PowerManager::instance->PowerQuantity = 0;
        snakeTemplate = scenes::SnakeTemplate();
    }
    ~Arena() { SimpleJoystick::autopilot = false; }

    GameManager& gm() { return *GameManager::instance; }
    SimpleJoystick& joystick() { return *SimpleJoystick::instance; }

    // A snake whose head sits at `at` facing `yawDegrees` from +z toward +x; it starts next frame.
    Snake& AddSnake(int points, core::Vec3 at = core::Vec3(0.0f), float yawDegrees = 0.0f, bool player = false) {
        core::GameObject& root = snakeTemplate(engine);
        Snake& snake = *root.GetComponent<Snake>();
        snake.points = points;
        snake.snakeName = player ? "You" : "Bot";
        snake.SnakeHead->IsPlayer = player;
        root.SetPosition(at);
        root.SetRotation(core::FromYaw(glm::radians(yawDegrees)));
        engine.Place(root);
        return snake;
    }

    void Frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }
    void Seconds(double s, double dt = kFrame) { Frames(static_cast<int>(std::lround(s / dt)), dt); }

    // Runs until the body holds what its points ask for (at most some seven seconds).
    void Grow(Snake& snake) {
        for (int i = 0; i < 400 && (!snake.started() || static_cast<int>(snake.snakePieces.size()) != snake.snakeParts ||
                                    snake.snakePieces.size() < 2);
             ++i) {
            engine.Frame(kFrame);
        }
        engine.Frame(kFrame);  // the one extra piece that lands late is trimmed here
        engine.Frame(kFrame);
    }

    void MoveCamera(core::Vec3 to) { engine.mainCamera()->object().SetPosition(to); }

    int Count(const std::function<bool(core::GameObject&)>& match) {
        int n = 0;
        engine.ForEachObject([&](core::GameObject& o) { n += match(o) ? 1 : 0; });
        return n;
    }

    core::PreferenceStore prefs;
    core::RecordingServices services;
    core::Engine engine;
    core::Template snakeTemplate;
};

}  // namespace snaketest
