/*
 * Builds the joystick layer and a showcase snake from snake.json, then registers two inspectors
 * that report live state as JSON. BuildSnakesPart reads the file once and hands it to both
 * builders, the joystick first, because a snake reads it. Each builder fills in its objects before
 * placing them. The inspector functions look up Snake::player and SimpleJoystick::instance when
 * they run, so they report the state of that moment and not of the build.
 */
#include <cmath>

#include "bots/ai.h"
#include "core/dump_sections.h"
#include "core/ui.h"
#include "core/ui_layout.h"
#include "flow/game_manager.h"
#include "scenes/data.h"
#include "scenes/scene_parts.h"
#include "scenes/snake_templates.h"
#include "snakes/simple_joystick.h"
#include "snakes/snake.h"
#include "snakes/snake_head.h"

namespace scenes {

namespace {

// Both anchors share one point, so `size` is the square's full side and not an inset. The image is
// left unplaced; the caller places the tree it belongs to.
core::Image& MakeImage(core::Engine& engine, core::GameObject& parent, const std::string& name, core::SpriteId sprite,
                       float size, core::Vec2 anchor) {
    core::GameObject& o = engine.Create(name, &parent);
    auto& image = o.AddComponent<core::Image>();
    image.sprite = sprite;
    image.anchorMin = image.anchorMax = anchor;
    image.size = {size, size};
    return image;
}

void BuildJoystick(SceneContext& ctx, const DataFile& d) {
    core::Engine& engine = ctx.engine;
    // Its own layer, on from the start: the joystick must exist before the player's snake reads it.
    core::GameObject& canvas = engine.Create(d.String("joystick.canvasName"));
    canvas.AddComponent<core::Canvas>().sortOrder = d.Int("joystick.sortOrder", -1000, 1000);
    ctx.joystickCanvas = &canvas;
    // The scene can be built without a manager; the context holds the canvas either way.
    if (GameManager::instance) GameManager::instance->InGameJoystickCanvas = &canvas;

    core::GameObject& area = engine.Create("Joystick", &canvas);
    auto& stick = area.AddComponent<SimpleJoystick>();
    stick.anchorMin = d.Pair("joystick.areaAnchorMin", 0.0f, 1.0f);
    stick.anchorMax = d.Pair("joystick.areaAnchorMax", 0.0f, 1.0f);
    // With size zero the touch area is exactly the rectangle between its two anchors.
    stick.size = {0.0f, 0.0f};
    stick.SnapsToFinger = d.Bool("joystick.SnapsToFinger");
    stick.HideOnRelease = d.Bool("joystick.HideOnRelease");
    stick.movementRange = d.Float("joystick.movementRange", 1.0f, 10000.0f);
    const float baseSize = d.Float("joystick.baseSize", 1.0f, 10000.0f);
    const float stickSize = d.Float("joystick.stickSize", 1.0f, 10000.0f);

    stick.baseImage = &MakeImage(engine, area, "JoystickBase", core::Sprites::Intern(d.String("joystick.baseSprite")),
                                 baseSize, {0.0f, 0.0f});
    // The base is anchored at the area's (0, 0) corner, so its rest offset counts from there.
    stick.baseImage->offset = d.Pair("joystick.baseRest", -10000.0f, 10000.0f);
    // As a child anchored at the base's middle, the stick goes along wherever the base is moved.
    stick.stickImage = &MakeImage(engine, stick.baseImage->object(), "JoystickStick",
                                  core::Sprites::Intern(d.String("joystick.stickSprite")), stickSize, {0.5f, 0.5f});
    // Placed only now because Awake runs on placing: the range, flags and both images must be set
    // by then.
    engine.Place(canvas);
    // Awake has made it the joystick of the scene; the menu shows without it until Play.
    canvas.SetActive(false);
}

// Relies on the template having attached a Snake with its aiModule already set, since both are
// used before the root is placed.
void BuildShowcase(core::Engine& engine, const DataFile& d) {
    core::GameObject& root = SnakeTemplate()(engine);
    root.SetName("ShowcaseSnake");
    auto* snake = root.GetComponent<Snake>();
    // Points, name and the dummy flag go in before Place, so the snake wakes with them.
    snake->points = d.Int("showcase.points", 300, 100000);
    snake->snakeName = "Showcase";
    snake->aiModule->isDummyPlayer = true;
    engine.Place(root);
    if (GameManager::instance) GameManager::instance->playerSnake = &root;
}

nlohmann::json Vec(const core::Vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }

// Needs a snake whose SnakeHead is set. Position and facing are the head's, not the root object's,
// and facing keeps only x and z, the ground plane.
nlohmann::json SnakeEntry(const Snake& s) {
    const core::GameObject& head = s.SnakeHead->object();
    const core::Vec3 f = head.forward();
    return {{"id", s.snakeId},
            {"name", s.snakeName},
            {"points", s.points},
            {"pieces", s.snakePieces.size()},
            {"isPlayer", s.isPlayer},
            {"dieing", s.dieing},
            {"active", s.object().activeInHierarchy()},
            {"position", Vec(head.position())},
            {"facing", nlohmann::json::array({f.x, f.z})},
            {"referenceScale", s.referenceScale},
            {"speed", s.speed},
            {"speedMultiplier", s.speedMultiplier}};
}

nlohmann::json SnakesSection(core::Engine& engine) {
    nlohmann::json list = nlohmann::json::array();
    engine.ForEachObject([&](core::GameObject& o) {
        // Only a Snake on a parentless object is listed.
        if (o.parent()) return;
        if (const Snake* s = o.GetComponent<Snake>()) list.push_back(SnakeEntry(*s));
    });
    // Stays null if no player was ever set; a live player gets the full entry, a removed one the
    // shorter record marked "removed".
    nlohmann::json player = nullptr;
    if (const Snake* live = Snake::player.live()) {
        player = SnakeEntry(*live);
    } else if (Snake::player) {
        // Removed: what the match flow can still read.
        const auto& r = Snake::player.record();
        player = {{"id", r.snakeId}, {"name", r.snakeName}, {"points", r.points}, {"dieing", r.dieing}, {"removed", true}};
    }
    // Each element is a pair that starts with a string, so nlohmann builds an object here, not an
    // array.
    return {{"list", list}, {"player", player}};
}

// Without a joystick the section is null, so a reader must expect that instead of an object.
nlohmann::json JoystickSection() {
    const SimpleJoystick* j = SimpleJoystick::instance;
    if (!j) return nullptr;
    // Worked out from the current screen size, so the rectangle follows a resize.
    const core::Rect r = core::WidgetRect(*j, j->engine().input().screenSize);
    return {{"axes", nlohmann::json::array({j->Horizontal(), j->Vertical()})},
            {"isJoyStickPress", j->isJoyStickPress},
            {"isSprint", j->isSprint},
            {"autopilot", SimpleJoystick::autopilot},
            {"rect", {r.x, r.y, r.w, r.h}}};
}

}  // namespace

void BuildSnakesPart(SceneContext& ctx) {
    core::Engine& engine = ctx.engine;
    const DataFile d = LoadData("snake.json");
    BuildJoystick(ctx, d);
    BuildShowcase(engine, d);
    // The function holds the engine by reference, so it must not be called after the engine is
    // gone.
    core::AddInspector(engine, "snakes", [&engine] { return SnakesSection(engine); });
    core::AddInspector(engine, "joystick", [] { return JoystickSection(); });
}

}  // namespace scenes
