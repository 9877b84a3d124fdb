#pragma once
// The shop: the skin list and the player's selections of skin, ground and food theme.

#include <vector>

#include "core/engine.h"

class SpriteTemplates;

class ShopManager : public core::Component {
public:
    static inline ShopManager* instance = nullptr;

    std::vector<core::GameObject*> _snakeTemplates;  // skin template objects; an index is a skin number

    // The skin number used for dressing: the stored "CurrentSnake", or 0 when that is not in the
    // list (the stored value is left alone).
    int SelectedSkin() const;
    // The selected skin template's sprites, or null when that template carries none.
    SpriteTemplates* SelectedTemplate() const;

protected:
    void Awake() override;
    void OnDestroy() override;
};
