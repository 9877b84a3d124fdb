/*
 * Builds the camera and the ground from camera.json and registers an inspector for the camera's
 * state. The ground sprites are also stored in the scene context, in the order of the data, and
 * the stored player preference "CurrentBG" picks the one shown first.
 */
#include "core/dump_sections.h"
#include "core/prefs.h"
#include "core/ui.h"
#include "presentation/camera_manager.h"
#include "scenes/data.h"
#include "scenes/scene_parts.h"

namespace scenes {

void BuildCameraPart(SceneContext& ctx) {
    core::Engine& engine = ctx.engine;
    const DataFile data = LoadData("camera.json");

    core::GameObject& camObject = engine.Create("Main Camera");
    camObject.SetPosition({0.0f, data.Float("camera.height", 1.0f, 10000.0f), 0.0f});
    auto& cam = camObject.AddComponent<core::Camera>();
    cam.orthographicSize = data.Float("camera.orthographicSize", 1.0f, 1000.0f);
    cam.background = data.Color("camera.background");
    auto& flash = camObject.AddComponent<core::ScreenFlashEffect>();
    flash.strength = data.Float("flash.strength", 0.0f, 1.0f);
    // Disabled before the camera object is placed, so the scene does not start with the flash
    // showing.
    flash.SetEnabled(false);  // on only while the player sprints
    camObject.AddComponent<CameraManager>();
    engine.Place(camObject);

    const nlohmann::json& materials = data.Array("ground.materials");
    // At least one ground is required, since the selection below needs a first entry to fall back
    // to.
    if (materials.empty() || materials.size() > 64) data.Fail("ground.materials", "needs from 1 to 64 grounds");
    // Emptied first so that positions in this list equal positions in the data, which is what the
    // stored index refers to.
    ctx.groundMaterials.clear();
    for (std::size_t i = 0; i < materials.size(); ++i) {
        if (!materials[i].is_string() || materials[i].get<std::string>().empty()) {
            data.Fail("ground.materials[" + std::to_string(i) + "]", "expected a sprite name");
        }
        ctx.groundMaterials.push_back(core::Sprites::Intern(materials[i].get<std::string>()));
    }
    // A stored index from an older build with more grounds falls back to the first one.
    const int selected = core::PlayerPrefs::Get().GetIndexWithin("CurrentBG", materials.size());
    core::GameObject& groundObject = engine.Create("Ground");
    auto& ground = groundObject.AddComponent<core::Ground>();
    // The index is within range because it was limited to materials.size(), and the loop above
    // adds exactly one sprite per material.
    ground.material = ctx.groundMaterials[static_cast<std::size_t>(selected)];
    ground.tileSize = data.Float("ground.tileSize", 1.0f, 10000.0f);
    ground.radius = data.Float("ground.radius", 0.0f, 100000.0f);
    engine.Place(groundObject);

    core::AddInspector(engine, "camera", [&engine] {
        const CameraManager* m = CameraManager::instance;
        const core::Camera* c = engine.mainCamera();
        // Gives JSON null until both the manager and a main camera exist; the type is spelled out
        // so that both returns of the lambda agree.
        if (!m || !c) return nlohmann::json(nullptr);
        const core::Vec3 p = m->object().position();
        return nlohmann::json{{"position", {p.x, p.y, p.z}},
                              {"orthographicSize", c->orthographicSize},
                              {"startOrtographic", m->startOrtographic},
                              {"isOnPower", m->isOnPower},
                              {"effect", m->effectOn()},
                              {"following", static_cast<bool>(m->playerSnake)}};
    });
}

}  // namespace scenes
