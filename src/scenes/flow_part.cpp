#include "flow/game_manager.h"
#include "presentation/shop_manager.h"
#include "scenes/scene_parts.h"
#include "scenes/snake_templates.h"

namespace scenes {

void BuildFlowPart(SceneContext& ctx) {
    core::Engine& engine = ctx.engine;

    core::GameObject& controller = engine.Create("GameManager");
    auto& gm = controller.AddComponent<GameManager>();
    gm.mainMenuCanvas = ctx.menuCanvas;
    gm.InGameCanvas = ctx.hudCanvas;
    engine.Place(controller);

    core::GameObject& shopObject = engine.Create("ShopManager");
    auto& shop = shopObject.AddComponent<ShopManager>();
    // The skin templates are data holders only; kept off so nothing of theirs runs or draws.
    core::GameObject& skins = engine.Create("SkinTemplates", &shopObject);
    skins.SetActive(false);
    shop._snakeTemplates = BuildSkinTemplates(engine, skins);
    engine.Place(shopObject);
}

}  // namespace scenes
