#pragma once
// The shop: the skin list, and the panel where the player picks a skin (the premium ones bought
// once for coins), the arena ground and the food theme. The choices live in the preference store.

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "core/engine.h"
#include "core/singleton.h"
#include "core/render.h"
#include "core/ui.h"

class SpriteTemplates;

class ShopManager : public core::Singleton<ShopManager> {
public:
    // Skins from this number on are premium: bought for `kPremiumPrice` coins on their first choice.
    static constexpr int kFirstPremiumSnake = 16;
    static constexpr int kPremiumPrice = 500;

    std::vector<core::GameObject*> _snakeTemplates;  // skin template objects; an index is a skin number
    core::Image* _snakePreiewImage = nullptr;         // the large preview of the selected skin
    std::vector<core::SpriteId> _snakePreviewSprites;  // per skin
    std::vector<core::GameObject*> _snakeSelectedIcon;       // per skin, the selection mark
    std::vector<core::GameObject*> _premiumSnackCoinHolder;  // element i: skin 16 + i's price tag
    std::vector<core::GameObject*> _bgSelectedIcon;          // per ground
    std::vector<core::GameObject*> _foodSelectedIcon;        // per food theme
    std::vector<core::SpriteId> groundMaterials;             // per ground
    core::Ground* ground = nullptr;                          // the arena floor
    core::Image* snake_Btn = nullptr;
    core::Image* backGround_btn = nullptr;
    core::Image* food_Btn = nullptr;
    core::SpriteId snakeEnable, snakeDisable, bgEnable, bgDisable, foodEnable, foodDisable;
    core::GameObject* snakeShop = nullptr;
    core::GameObject* backGroundShop = nullptr;
    core::GameObject* foodShop = nullptr;

    // The skin number used for dressing: the stored "CurrentSnake", or 0 when that is not in the
    // list (the stored value is left alone).
    int SelectedSkin() const;
    // The selected skin template's sprites, or null when that template carries none.
    SpriteTemplates* SelectedTemplate() const;

    void CheckCurrentSnakeAtStart();
    void CheckGroundMaterialAtStart();
    void CheckFoodAtStart();
    void UnlockSnake(int snakeId);
    void UnlockBG(int bgId);
    void UnlockFood(int foodId);
    // 0: skins, 1: food, any other: grounds.
    void ClickSnakeAndBackgroundBtn(int BtnId);
    // Puts ground `id` on the floor without storing it.
    void UpdateBg(int id);

    // The panel's state for the automation dump.
    nlohmann::json Inspect() const;

    // The operations by their buttons' names, "ShopManager.UnlockSnake 16" and so on, one per
    // index. The lists are scene data handed over after Awake, so the scene assembly binds them
    // once it has, before it checks what every button runs.
    void BindButtons();

protected:
    void Awake() override;
    void Start() override;

private:
    void SelectSnake(int s);
};
