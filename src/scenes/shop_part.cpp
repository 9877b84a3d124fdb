// The shop panel: its fields handed to the shop by object name in screens/shop.json, the arena
// floor and its grounds as the camera part read them from camera.json, the check that the panel's lists match the skins,
// grounds and food themes, and the `shop` dump section.

#include "core/dump_sections.h"
#include "core/render.h"
#include "pickups/food_manager.h"
#include "presentation/shop_manager.h"
#include "scenes/data.h"
#include "scenes/scene_parts.h"

namespace scenes {

namespace {

constexpr const char* kShopFile = "screens/shop.json";
constexpr const char* kGroundFile = "camera.json";

const Screen& ShopScreen(const SceneContext& ctx) {
    if (const Screen* s = ScreenHolding(ctx.screens, "_shopPanel")) return *s;
    throw DataError(std::string(kShopFile) + ": no screen holds the shop panel \"_shopPanel\"");
}

// The objects named `field` followed by first, first + 1, ... for as long as the screen has them.
std::vector<core::GameObject*> Numbered(const Screen& screen, const std::string& field, int first = 0) {
    std::vector<core::GameObject*> out;
    for (int n = first; screen.Has(field + std::to_string(n)); ++n) out.push_back(&screen.Object(field + std::to_string(n)));
    return out;
}

// The lists of the panel run parallel to the skins, grounds and food themes; a screen that
// falls out of step with them would select or mark the wrong item.
void CheckLists(const ShopManager& shop, const std::string& file, std::size_t foodThemes) {
    const DataFile screen(file, nlohmann::json::object());
    const auto expect = [&](const char* field, std::size_t have, std::size_t want, const std::string& what) {
        if (have != want) {
            screen.Fail(field, "has " + std::to_string(have) + " objects (" + field + "N) but " + what + " needs " +
                                   std::to_string(want));
        }
    };
    const std::size_t skins = shop._snakeTemplates.size();
    const std::string ofSkins = "art/skins.json with " + std::to_string(skins) + " skins";
    expect("_snakePreviewSprites", shop._snakePreviewSprites.size(), skins, ofSkins);
    expect("_snakeSelectedIcon", shop._snakeSelectedIcon.size(), skins, ofSkins);
    const std::size_t premium = skins > ShopManager::kFirstPremiumSnake ? skins - ShopManager::kFirstPremiumSnake : 0;
    expect("_premiumSnackCoinHolder", shop._premiumSnackCoinHolder.size(), premium,
           ofSkins + " (one tag per skin from " + std::to_string(ShopManager::kFirstPremiumSnake) + " on, numbered by skin)");
    expect("_bgSelectedIcon", shop._bgSelectedIcon.size(), shop.groundMaterials.size(),
           std::string(kGroundFile) + " ground.materials with " + std::to_string(shop.groundMaterials.size()) + " grounds");
    expect("_foodSelectedIcon", shop._foodSelectedIcon.size(), foodThemes,
           "the food field with " + std::to_string(foodThemes) + " themes");
}

}  // namespace

void BuildShopPart(SceneContext& ctx) {
    core::Engine& engine = ctx.engine;
    ShopManager* shop = ShopManager::instance;
    if (!shop) return;
    const Screen& s = ShopScreen(ctx);

    for (core::GameObject* picture : Numbered(s, "_snakePreviewSprites")) {
        const auto* image = picture->GetComponent<core::Image>();
        if (!image) throw DataError(s.file() + ": the object \"" + picture->name() + "\" must be an image");
        shop->_snakePreviewSprites.push_back(image->sprite);
    }
    shop->_snakePreiewImage = &s.Get<core::Image>("_snakePreiewImage");
    shop->_snakeSelectedIcon = Numbered(s, "_snakeSelectedIcon");
    shop->_premiumSnackCoinHolder = Numbered(s, "_premiumSnackCoinHolder", ShopManager::kFirstPremiumSnake);
    shop->_bgSelectedIcon = Numbered(s, "_bgSelectedIcon");
    shop->_foodSelectedIcon = Numbered(s, "_foodSelectedIcon");

    shop->groundMaterials = ctx.groundMaterials;
    if (core::GameObject* floor = engine.FindByName("Ground")) shop->ground = floor->GetComponent<core::Ground>();

    // Tab buttons by operation: 0 skins, 1 food, 2 grounds.
    shop->snake_Btn = &s.Get<core::Image>("ClickSnakeAndBackgroundBtn 0");
    shop->food_Btn = &s.Get<core::Image>("ClickSnakeAndBackgroundBtn 1");
    shop->backGround_btn = &s.Get<core::Image>("ClickSnakeAndBackgroundBtn 2");
    shop->snakeEnable = core::Sprites::Intern("ui_tab_skins_on");
    shop->snakeDisable = core::Sprites::Intern("ui_tab_skins_off");
    shop->bgEnable = core::Sprites::Intern("ui_tab_grounds_on");
    shop->bgDisable = core::Sprites::Intern("ui_tab_grounds_off");
    shop->foodEnable = core::Sprites::Intern("ui_tab_food_on");
    shop->foodDisable = core::Sprites::Intern("ui_tab_food_off");
    shop->snakeShop = &s.Object("snakeShop");
    shop->backGroundShop = &s.Object("backGroundShop");
    shop->foodShop = &s.Object("foodShop");
    ListScreen("snakeShop", *shop->snakeShop);
    ListScreen("backGroundShop", *shop->backGroundShop);
    ListScreen("foodShop", *shop->foodShop);

    const std::size_t themes = FoodManager::instance ? FoodManager::instance->totalFoodObject.size() : 0;
    CheckLists(*shop, s.file(), themes);
    shop->BindButtons();

    core::AddInspector(engine, "shop", [] { return ShopManager::instance ? ShopManager::instance->Inspect() : nlohmann::json(); });
}

}  // namespace scenes
