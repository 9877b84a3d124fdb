#include "presentation/shop_manager.h"

#include "snakes/sprite_templates.h"

void ShopManager::Awake() { instance = this; }

void ShopManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

int ShopManager::SelectedSkin() const {
    const int k = engine().prefs().GetInt("CurrentSnake");
    return k >= 0 && static_cast<std::size_t>(k) < _snakeTemplates.size() ? k : 0;
}

SpriteTemplates* ShopManager::SelectedTemplate() const {
    if (_snakeTemplates.empty()) return nullptr;
    core::GameObject* skin = _snakeTemplates[static_cast<std::size_t>(SelectedSkin())];
    return skin ? skin->GetComponent<SpriteTemplates>() : nullptr;
}
