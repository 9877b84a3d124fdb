#include "core/prefs.h"
#include "core/ui.h"
#include "presentation/camera_manager.h"
#include "scenes/data.h"
#include "scenes/scene_parts.h"

namespace scenes {

namespace {

core::GameObject& MakeCanvas(core::Engine& engine, const DataFile& data, const std::string& key) {
    core::GameObject& o = engine.Spawn(data.String(key + ".name"));
    o.AddComponent<core::Canvas>().sortOrder = data.Int(key + ".sortOrder");
    return o;
}

nlohmann::json ScreensSection(core::Engine& engine) {
    nlohmann::json out = nlohmann::json::array();
    engine.ForEachObject([&](core::GameObject& o) {
        const auto* canvas = o.GetComponent<core::Canvas>();
        if (!canvas || !o.activeInHierarchy()) return;
        nlohmann::json labels = nlohmann::json::array(), buttons = nlohmann::json::array();
        // Depth first over the canvas's subtree, in child order.
        std::vector<const core::GameObject*> stack{&o};
        while (!stack.empty()) {
            const core::GameObject* n = stack.back();
            stack.pop_back();
            if (!n->activeInHierarchy()) continue;
            if (const auto* l = n->GetComponent<core::Label>(); l && l->enabled()) labels.push_back(l->text);
            if (const auto* b = n->GetComponent<core::Button>()) {
                buttons.push_back({{"name", n->name()}, {"active", b->IsActiveAndEnabled()}, {"interactable", b->interactable}});
            }
            for (auto it = n->children().rbegin(); it != n->children().rend(); ++it) stack.push_back(*it);
        }
        out.push_back({{"canvas", o.name()}, {"sortOrder", canvas->sortOrder}, {"labels", labels}, {"buttons", buttons}});
    });
    return out;
}

}  // namespace

void BuildCameraPart(SceneContext& ctx) {
    core::Engine& engine = ctx.engine;
    const DataFile data = LoadData("camera.json");

    core::GameObject& camObject = engine.Create("Main Camera");
    camObject.SetPosition({0.0f, data.Float("camera.height"), 0.0f});
    auto& cam = camObject.AddComponent<core::Camera>();
    cam.orthographicSize = data.Positive("camera.orthographicSize");
    cam.background = data.Color("camera.background");
    auto& flash = camObject.AddComponent<core::ScreenFlashEffect>();
    flash.strength = data.Float("flash.strength");
    flash.SetEnabled(false);  // on only while the player sprints
    camObject.AddComponent<CameraManager>();
    engine.Place(camObject);

    const nlohmann::json& materials = data.Array("ground.materials");
    if (materials.empty()) data.Fail("ground.materials", "needs at least one ground");
    int selected = core::PlayerPrefs::Get().GetInt("CurrentBG");
    // A stored index from an older build with more grounds falls back to the first one.
    if (selected < 0 || selected >= static_cast<int>(materials.size())) selected = 0;
    if (!materials[static_cast<std::size_t>(selected)].is_string()) data.Fail("ground.materials", "holds sprite names");
    core::GameObject& groundObject = engine.Create("Ground");
    auto& ground = groundObject.AddComponent<core::Ground>();
    ground.material = core::Sprites::Intern(materials[static_cast<std::size_t>(selected)].get<std::string>());
    ground.tileSize = data.Positive("ground.tileSize");
    ground.radius = data.Float("ground.radius");
    engine.Place(groundObject);

    core::GameObject& inGame = MakeCanvas(engine, data, "canvases.inGame");
    inGame.SetActive(false);  // the match start switches the in-game screen on
    ctx.hudCanvas = &inGame;
    ctx.menuCanvas = &MakeCanvas(engine, data, "canvases.menu");

    engine.AddInspector("camera", [&engine] {
        const CameraManager* m = CameraManager::instance;
        const core::Camera* c = engine.mainCamera();
        if (!m || !c) return nlohmann::json(nullptr);
        const core::Vec3 p = m->object().position();
        return nlohmann::json{{"position", {p.x, p.y, p.z}},
                              {"orthographicSize", c->orthographicSize},
                              {"startOrtographic", m->startOrtographic},
                              {"isOnPower", m->isOnPower},
                              {"effect", m->effectOn()},
                              {"following", static_cast<bool>(m->playerSnake)}};
    });
    engine.AddInspector("screens", [&engine] { return ScreensSection(engine); });
}

}  // namespace scenes
