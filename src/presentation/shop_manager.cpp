/*
 * Shows the stored skin, ground and food theme when the scene starts and changes them when a shop
 * button is pressed. An item's number is its index in every list of its kind, so marks, previews
 * and templates must keep the same order. A press runs an Unlock method, which checks the number,
 * moves the selection mark and stores the choice; premium skins pass through a coin purchase
 * first. The button actions exist only after BindButtons, which needs the lists already filled.
 */
#include "presentation/shop_manager.h"

#include <nlohmann/json.hpp>
#include <string>

#include "ads/show_toast.h"
#include "core/catalogue.h"
#include "flow/game_manager.h"
#include "flow/the_game_controller.h"
#include "snakes/sprite_templates.h"

namespace {

using core::SetActive;

// One mark per item: on for `selected`, off for every other.
void ShowMark(const std::vector<core::GameObject*>& marks, int selected) {
    // A `selected` outside the list matches no element, so every mark goes off.
    for (std::size_t i = 0; i < marks.size(); ++i) SetActive(marks[i], static_cast<int>(i) == selected);
}

// A template because the lists hold either object pointers or sprite ids; callers use it before
// indexing with a number that came from a button or the store.
template <class List>
bool Holds(const List& list, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

// The numbers of the items whose mark is switched on (the page holding them may be off).
nlohmann::json MarksOn(const std::vector<core::GameObject*>& marks, int first = 0) {
    // Made an array at once, so that no marks gives [] in the dump and not null. `first` shifts
    // the numbers: with 16, element 2 is reported as 18.
    nlohmann::json on = nlohmann::json::array();
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (marks[i] && marks[i]->activeSelf()) on.push_back(first + static_cast<int>(i));
    }
    return on;
}

}  // namespace

void ShopManager::Awake() { Claim(core::Keep::Latest); }

void ShopManager::Start() {
    CheckCurrentSnakeAtStart();
    CheckGroundMaterialAtStart();
    CheckFoodAtStart();
}

// The counts are read from the lists now, so an item added later gets no action. Item 2 of the
// food themes becomes "ShopManager.UnlockFood 2"; the single space is part of the name.
void ShopManager::BindButtons() {
    const auto bind = [this](const std::string& operation, std::size_t count, void (ShopManager::*call)(int)) {
        for (std::size_t i = 0; i < count; ++i) {
            const int index = static_cast<int>(i);
            // `call` and `index` are captured by value, since both are locals that are gone when
            // the button is pressed.
            engine().BindAction("ShopManager." + operation + " " + std::to_string(i), *this, [this, call, index] { (this->*call)(index); });
        }
    };
    bind("UnlockSnake", _snakeTemplates.size(), &ShopManager::UnlockSnake);
    bind("UnlockBG", groundMaterials.size(), &ShopManager::UnlockBG);
    // The food themes have no list of their own here, so their marks give the count, as they do in
    // UnlockFood.
    bind("UnlockFood", _foodSelectedIcon.size(), &ShopManager::UnlockFood);
    bind("ClickSnakeAndBackgroundBtn", 3, &ShopManager::ClickSnakeAndBackgroundBtn);
}

// A stored choice from an older build with more items falls back to the first one.
int ShopManager::SelectedSkin() const { return engine().prefs().GetIndexWithin("CurrentSnake", _snakeTemplates.size()); }

SpriteTemplates* ShopManager::SelectedTemplate() const {
    // With no templates even the fallback number 0 would be outside the list.
    if (_snakeTemplates.empty()) return nullptr;
    core::GameObject* skin = _snakeTemplates[static_cast<std::size_t>(SelectedSkin())];
    return skin ? skin->GetComponent<SpriteTemplates>() : nullptr;
}

void ShopManager::CheckCurrentSnakeAtStart() {
    const int current = SelectedSkin();
    ShowMark(_snakeSelectedIcon, current);
    // The preview list is checked by its own size, as it may be shorter than the template list.
    if (_snakePreiewImage && Holds(_snakePreviewSprites, current)) {
        _snakePreiewImage->sprite = _snakePreviewSprites[static_cast<std::size_t>(current)];
    }
    for (std::size_t i = 0; i < _premiumSnackCoinHolder.size(); ++i) {
        // Tag 0 belongs to skin 16, tag 3 to skin 19. A tag stays visible until its skin is
        // recorded as owned.
        const int snake = kFirstPremiumSnake + static_cast<int>(i);
        SetActive(_premiumSnackCoinHolder[i], TheGameController::GetPremiumSnake(snake) != 1);
    }
}

// A fallback to ground 0 is marked and laid on the floor but not stored, because UpdateBg writes
// no preference.
void ShopManager::CheckGroundMaterialAtStart() {
    const int current = engine().prefs().GetIndexWithin("CurrentBG", groundMaterials.size());
    ShowMark(_bgSelectedIcon, current);
    UpdateBg(current);
}

void ShopManager::CheckFoodAtStart() {
    // The food field falls back to the first theme the same way when it lays out.
    ShowMark(_foodSelectedIcon, engine().prefs().GetIndexWithin("CurrentFood", _foodSelectedIcon.size()));
}

// Skins below 16 are free and selected at once. A premium skin is bought if it is not owned and
// the coins suffice, then selected like an owned one. With 620 coins, choosing unowned skin 18
// hides tag 2, leaves 120 coins and selects it.
void ShopManager::UnlockSnake(int snakeId) {
    if (!Holds(_snakeTemplates, snakeId)) {
        engine().log().Line("ShopManager: there is no skin " + std::to_string(snakeId));
        return;
    }
    if (snakeId < kFirstPremiumSnake) {
        SelectSnake(snakeId);
        return;
    }
    // The premium skin already in use needs neither a purchase nor a new selection.
    if (snakeId == TheGameController::GetCurrentSnake()) return;
    const int bank = TheGameController::GetTotalCoin();
    const bool owned = TheGameController::GetPremiumSnake(snakeId) == 1;
    // Ownership is part of the test, so choosing a skin again later costs nothing.
    if (bank >= kPremiumPrice && !owned) {
        TheGameController::SetPremiumSnake(snakeId);
        const std::size_t tag = static_cast<std::size_t>(snakeId - kFirstPremiumSnake);
        if (tag < _premiumSnackCoinHolder.size()) SetActive(_premiumSnackCoinHolder[tag], false);
        TheGameController::SetTotalCoin(bank - kPremiumPrice);
        // Called after the new total is stored, so a read of the bank there gives the reduced sum.
        if (GameManager* gm = GameManager::instance) gm->ShowCoinBank();
    } else if (!owned) {
        if (ShowToast::instance) ShowToast::instance->showToastOnUiThread(core::TrC("shop", "Not enough coins!"));
        // Leaves before SelectSnake, so the mark, the preview and the stored skin stay as they
        // were, with or without a toast.
        return;
    }
    SelectSnake(snakeId);
}

// Does not check `s` against the templates; UnlockSnake, its only caller, has done so. The choice
// is stored before GameManager is told, so reading it during UpdateSnakeColor gives the new skin.
void ShopManager::SelectSnake(int s) {
    ShowMark(_snakeSelectedIcon, s);
    TheGameController::SetCurrentSnake(s);
    if (_snakePreiewImage && Holds(_snakePreviewSprites, s)) _snakePreiewImage->sprite = _snakePreviewSprites[static_cast<std::size_t>(s)];
    if (GameManager::instance) GameManager::instance->UpdateSnakeColor();
}

// Grounds have no price: any number in the list is marked, stored and put on the floor at once.
void ShopManager::UnlockBG(int bgId) {
    if (!Holds(groundMaterials, bgId)) {
        engine().log().Line("ShopManager: there is no ground " + std::to_string(bgId));
        return;
    }
    ShowMark(_bgSelectedIcon, bgId);
    TheGameController::SetCurrentBackground(bgId);
    UpdateBg(bgId);
}

void ShopManager::UnlockFood(int foodId) {
    if (!Holds(_foodSelectedIcon, foodId)) {
        engine().log().Line("ShopManager: there is no food theme " + std::to_string(foodId));
        return;
    }
    ShowMark(_foodSelectedIcon, foodId);
    // Only the choice is stored; nothing here redraws food that is already laid out.
    TheGameController::SetCurrentFood(foodId);
}

void ShopManager::ClickSnakeAndBackgroundBtn(int BtnId) {
    // 0 skins, 1 food, anything else the grounds.
    const bool skins = BtnId == 0, food = BtnId == 1, grounds = !skins && !food;
    // Exactly one of the three flags is true, so opening one page closes the other two.
    SetActive(snakeShop, skins);
    SetActive(foodShop, food);
    SetActive(backGroundShop, grounds);
    const auto picture = [](core::Image* tab, bool on, core::SpriteId enabled, core::SpriteId disabled) {
        if (tab) tab->sprite = on ? enabled : disabled;
    };
    picture(food_Btn, food, foodEnable, foodDisable);
    picture(snake_Btn, skins, snakeEnable, snakeDisable);
    picture(backGround_btn, grounds, bgEnable, bgDisable);
}

void ShopManager::UpdateBg(int id) {
    // Ids outside the list leave the floor as it is, which also covers the start with an empty
    // list, where the id is 0.
    if (ground && Holds(groundMaterials, id)) ground->material = groundMaterials[static_cast<std::size_t>(id)];
}

nlohmann::json ShopManager::Inspect() const {
    // Stays null while no page is switched on; if several were, the last in the table would be
    // reported.
    nlohmann::json tab = nullptr;
    const std::pair<const char*, core::GameObject*> pages[] = {{"snake", snakeShop}, {"food", foodShop}, {"background", backGroundShop}};
    for (const auto& [name, page] : pages) {
        if (page && page->activeSelf()) tab = name;
    }
    const auto pictureOf = [](const core::Image* button) { return button ? core::Sprites::Name(button->sprite) : std::string(); };
    // Finds the item from the sprite on screen, so the dump shows what is displayed and not what
    // was requested. A sprite used twice gives its first index, an unknown one -1.
    const auto indexOf = [](const std::vector<core::SpriteId>& list, core::SpriteId sprite) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] == sprite) return static_cast<int>(i);
        }
        return -1;
    };
    // These are the raw stored numbers, without the fallback. A stored skin 40 in a list of 20
    // reads 40 here while the start-up mark is on 0.
    const auto& prefs = engine().prefs();
    return {{"tab", tab},
            {"skin", prefs.GetInt("CurrentSnake")},
            {"ground", prefs.GetInt("CurrentBG")},
            {"food", prefs.GetInt("CurrentFood")},
            {"marks", {{"snake", MarksOn(_snakeSelectedIcon)}, {"background", MarksOn(_bgSelectedIcon)}, {"food", MarksOn(_foodSelectedIcon)}}},
            {"priceTags", MarksOn(_premiumSnackCoinHolder, kFirstPremiumSnake)},
            {"preview", _snakePreiewImage ? indexOf(_snakePreviewSprites, _snakePreiewImage->sprite) : -1},
            {"floor", ground ? indexOf(groundMaterials, ground->material) : -1},
            {"tabPictures", {{"snake", pictureOf(snake_Btn)}, {"food", pictureOf(food_Btn)}, {"background", pictureOf(backGround_btn)}}}};
}
